/*
 * Keeps the panel's screens in order and owns them, so a pointer handed out survives moves within
 * the list and ends when its screen is erased. Added, pasted and loaded screens all pass through
 * Add, which appends them and raises the modified flag. Paste and SetFromXmlStream collect the
 * records first and then build the screens in AddFromRecords, which takes its additions back when
 * a record fails. IndexOf serves the editing methods as the test of membership. Writing or loading
 * the document lowers the flag at the end.
 */
#include "hardware/panel/HMIScreens.h"

#include "hardware/panel/PanelClipboard.h"
#include "hardware/panel/PanelDisplay.h"
#include "hardware/panel/PanelServices.h"
#include "hardware/panel/PanelXml.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/log/LogManager.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

namespace {

QString ScreensCorruptedText(const QString &prefix)
{
    return Format(_("%s screens data corrupted."), {prefix});
}

} // namespace

THMIScreens::~THMIScreens() = default;

// Lowering the flag does not take back the project's unsaved mark.
void THMIScreens::SetModified(bool modified)
{
    FModified = modified;
    if (modified)
        PanelServices().MarkProjectUnsaved();
}

// Compares addresses, not names; -1 stands for a stranger and for nullptr.
int THMIScreens::IndexOf(const THMIScreen *screen) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i].get() == screen)
            return int(i);
    return -1;
}

THMIScreen *THMIScreens::Add()
{
    SetModified(true);
    auto screen = std::make_unique<THMIScreen>(this);
    screen->SetNavigationStyle(nsInitEnd);
    // The name is chosen before the screen joins the list, so the search sees only the others.
    screen->SetName(NextFreeName());
    FList.push_back(std::move(screen));
    return FList.back().get();
}

void THMIScreens::Delete(THMIScreen *screen)
{
    const int index = IndexOf(screen);
    // A stranger leaves both the list and the flag untouched.
    if (index < 0)
        return;
    SetModified(true);
    FList.erase(FList.begin() + index);
}

void THMIScreens::Clear()
{
    FList.clear();
}

THMIScreen *THMIScreens::Find(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto &screen : FList)
        if (screen->Name() == name)
            return screen.get();
    return nullptr;
}

THMIScreen *THMIScreens::GetNext(const THMIScreen *screen) const
{
    const int index = IndexOf(screen);
    return index >= 0 && index + 1 < Count() ? GetItem(index + 1) : nullptr;
}

// The position is the index the screen ends up with, counted once it has been taken out: moving A
// to 2 in A, B, C leaves B, C and then gives B, C, A.
bool THMIScreens::Move(THMIScreen *screen, int position)
{
    const int index = IndexOf(screen);
    if (index < 0 || position < 0 || position >= Count())
        return false;
    // Taking the pointer out first keeps the screen alive when its slot is erased.
    std::unique_ptr<THMIScreen> moved = std::move(FList[size_t(index)]);
    FList.erase(FList.begin() + index);
    FList.insert(FList.begin() + position, std::move(moved));
    SetModified(true);
    return true;
}

bool THMIScreens::MoveUp(THMIScreen *screen)
{
    const int index = IndexOf(screen);
    return index > 0 && Move(screen, index - 1);
}

bool THMIScreens::MoveDown(THMIScreen *screen)
{
    const int index = IndexOf(screen);
    // For the last screen index + 1 equals Count, which Move refuses.
    return index >= 0 && Move(screen, index + 1);
}

// Counts up from 0 and fills gaps: with numbers 0 and 2 in use it gives 1.
QString THMIScreens::NextFreeName() const
{
    for (int n = 0;; ++n) {
        const QString candidate = _("Screen") + QString::number(n);
        if (!Find(candidate))
            return candidate;
    }
}

std::vector<THMIScreenRecord> THMIScreens::ReadRecords(TXmlStreamParser &parser)
{
    std::vector<THMIScreenRecord> records;
    // The depth is taken before the first child is entered, so the loop stays with the children of
    // the current element.
    const int depth = parser.Depth();
    while (parser.NextChild(depth))
        THMIScreen::ReadRecord(parser, records.emplace_back());
    return records;
}

std::vector<THMIScreen *> THMIScreens::AddFromRecords(const std::vector<THMIScreenRecord> &records,
                                                      const std::function<void(THMIScreen *)> &placed)
{
    std::vector<THMIScreen *> added;
    try {
        for (const THMIScreenRecord &record : records) {
            THMIScreen *screen = Add();
            added.push_back(screen);
            screen->SetFromXmlStream(record);
            if (placed)
                placed(screen);
        }
    } catch (const K7Exception &) {
        // Placed screens may stand anywhere: remove them one by one.
        for (THMIScreen *screen : added)
            FList.erase(FList.begin() + IndexOf(screen));
        throw;
    }
    return added;
}

std::vector<THMIScreen *> THMIScreens::Paste(THMIScreen *baseScreen, bool after)
{
    TGenericClipboard clipboard;
    std::vector<THMIScreenRecord> records;
    const auto read = [&records](TXmlStreamParser &parser) { records = ReadRecords(parser); };
    if (!PastePanelPayload(clipboard, ClipboardKey::Screen, read))
        return {};
    // A base that is not in this list counts as none, and the pasted screens stay at the end where
    // Add put them.
    if (IndexOf(baseScreen) < 0)
        baseScreen = nullptr;
    int position = baseScreen ? baseScreen->Index() : 0;
    // Each screen is named before the next one is read, so that a later
    // screen's own name wins over a free name taken for an earlier one.
    return AddFromRecords(records, [&](THMIScreen *screen) {
        // The new screen is still the last one, so Find meets an older screen of the same name
        // first. An empty name is replaced too, as Find answers it with nullptr.
        if (Find(screen->Name()) != screen)
            screen->SetName(NextFreeName());
        if (!baseScreen)
            return;
        // Before a base at index 2 the first screen goes to 2 and the second to 3, so they keep
        // their order and push the base back.
        if (!after) {
            Move(screen, position);
            ++position;
        } else if (screen->Index() != ++position) {
            // After a base at index 2 the targets are 3, 4 and so on; a screen already standing
            // there is not moved.
            Move(screen, position);
        }
    });
}

void THMIScreens::DeleteRowsBelow(THMIScreen *screen, int newRows, int oldRows)
{
    QStringList texts = screen->Texts();
    for (int line = oldRows - 1; line >= newRows; --line)
        if (line >= 0 && line < texts.size())
            texts.removeAt(line);
    if (texts != screen->Texts())
        screen->SetTexts(texts);
    // Backwards as well, since a deleted field would shift those behind it.
    for (int i = screen->WidgetCount() - 1; i >= 0; --i) {
        THMIWidget *widget = screen->GetWidget(i);
        // Field rows count from 1, so with 2 rows left the fields on row 3 and below are affected.
        if (widget->Row() > newRows)
            PanelServices().DeleteScreenWidget(screen, widget);
    }
}

void THMIScreens::AdjustDisplay(int newRows, int newColumns, int oldRows, int /*oldColumns*/)
{
    if (newRows < oldRows)
        for (const auto &screen : FList)
            DeleteRowsBelow(screen.get(), newRows, oldRows);
    if (FDisplay)
        FDisplay->Resize(newRows, newColumns);
}

void THMIScreens::ReplaceVariable(const QString &oldName, const QString &newName)
{
    for (const auto &screen : FList)
        screen->ReplaceVariable(oldName, newName);
}

QByteArray THMIScreens::GetAsXmlStream()
{
    TXmlWriter writer(false);
    writer.Start(u"screens");
    for (const auto &screen : FList)
        screen->GetAsXmlStream(writer);
    FModified = false;
    return writer.Finish();
}

void THMIScreens::SetFromXmlStream(const QByteArray &xml, const QString &prefix)
{
    std::vector<THMIScreenRecord> records;
    PanelXml::ReadDocument(
        xml, QLatin1StringView("screens"), ScreensCorruptedText(prefix),
        [&records](TXmlStreamParser &parser) { records = ReadRecords(parser); }, [&] { AddFromRecords(records); });
    // Add has raised the flag for each loaded screen, so it is lowered last.
    FModified = false;
}
