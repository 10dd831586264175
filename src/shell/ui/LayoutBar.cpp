/*
 * Keeps the window arrangements the user can choose from, save and delete. FLayouts holds the list
 * and the combo box mirrors it by index, so each change to the list is followed by FillChooser. A
 * layout is an ini file with the main window's state and geometry, written by WriteLayout and
 * applied by ReadLayout. At exit the chosen path goes to the settings, where ShowLayoutList finds
 * it at the next start.
 */
#include "shell/ui/LayoutBar.h"

#include "model/services/LayoutList.h"
#include "model/services/MessageDlg.h"
#include "model/settings/Settings.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/ui/FrmSaveLayout.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

const QString Section = QStringLiteral("layout");

} // namespace

TLayoutBar::TLayoutBar(QMainWindow &window, QToolBar &bar, QAction &save, QAction &remove)
    : QObject(&window), FWindow(window)
{
    ComboBox1 = new QComboBox(&bar);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox1->setMinimumContentsLength(12);
    bar.addWidget(ComboBox1);
    bar.addAction(&save);
    bar.addAction(&remove);
    // The activated signal comes from the user's choice and not from setCurrentIndex, which is why
    // ShowLayoutList applies the layout itself.
    connect(ComboBox1, &QComboBox::activated, this, [this] { Guarded([this] { ChangeLayout(); }); });
}

// Signals are blocked while the list is emptied and filled, so no listener sees the passing
// indexes. An index of -1 leaves nothing chosen.
void TLayoutBar::FillChooser(int selected)
{
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(FLayouts.Names());
    ComboBox1->setCurrentIndex(selected);
}

// The order matters: the shared list is built before it is copied, and the chooser is set before
// ChangeLayout reads its index.
void TLayoutBar::ShowLayoutList()
{
    BuildLayoutList();
    FLayouts.Build(LayoutList());
    FillChooser(FLayouts.ChosenIndex(Settings().ide.layout));
    ChangeLayout();
}

void TLayoutBar::Retranslate()
{
    // The index is read before FillChooser clears the box, so the choice survives; the arrangement
    // of the windows is not touched.
    FillChooser(ComboBox1->currentIndex());
}

void TLayoutBar::ChangeLayout()
{
    const int index = ComboBox1->currentIndex();
    // With nothing chosen, or when the file is gone, the windows stay as they are.
    if (index >= 0 && index < FLayouts.Count() && QFileInfo::exists(FLayouts.Path(index)))
        ReadLayout(FLayouts.Path(index));
}

// Returns an empty string on success, else the message for the user.
QString TLayoutBar::WriteLayout(const QString &file) const
{
    TIniFile ini(file);
    // Only the last extension is dropped: "my.wide.dock" is stored as "my.wide".
    ini.WriteString(Section, QStringLiteral("name"), QFileInfo(file).completeBaseName());
    // The state is binary, so it is stored as Base64 to fit on one line of text; ReadLayout
    // decodes it.
    ini.WriteString(Section, QStringLiteral("state"), QString::fromLatin1(FWindow.saveState().toBase64()));
    ini.WriteString(Section, QStringLiteral("geometry"), QString::fromLatin1(FWindow.saveGeometry().toBase64()));
    const QString failed = _("The layout could not be written to ") + QDir::toNativeSeparators(file);
    // A layout is written whole or not at all.
    if (!ini.Refused().isEmpty())
        return failed + QStringLiteral("\r\n") + ini.RefusedWarning();
    // The folder may not exist yet, and Save needs it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return ini.Save() ? QString() : failed;
}

bool TLayoutBar::ReadLayout(const QString &file)
{
    const TIniFile ini(file);
    const QByteArray state = QByteArray::fromBase64(ini.ReadString(Section, QStringLiteral("state"), {}).toLatin1());
    const QByteArray geometry =
        QByteArray::fromBase64(ini.ReadString(Section, QStringLiteral("geometry"), {}).toLatin1());
    // A layout written by hand may hold no state: the windows stay as made.
    if (!geometry.isEmpty())
        FWindow.restoreGeometry(geometry);
    // The geometry was restored first, so the bars and docks are laid out in the window's final
    // size. An empty state counts as read, and OnLayoutRead is called even when restoreState
    // refuses the data.
    const bool read = state.isEmpty() || FWindow.restoreState(state);
    if (OnLayoutRead)
        OnLayoutRead();
    return read;
}

void TLayoutBar::SaveLayout()
{
    TFrmSaveLayout dialog(&FWindow);
    dialog.Save = [this](const QString &name) { return SaveAs(name); };
    Dialogs().ExecModal(dialog);
}

// Returning false keeps the save dialog open for another name, after a refused name, an overwrite
// not confirmed or a failed write.
bool TLayoutBar::SaveAs(const QString &name)
{
    if (!TLayouts::IsValidName(name)) {
        Dialogs().ShowMessage(_("A layout name may not be empty nor hold \"/\", \"\\\" or \"..\"."));
        return false;
    }
    const QString path = FLayouts.PathForName(name.trimmed());
    // A file can be on disk without being in the list, so both are asked before anything is
    // overwritten.
    if (FLayouts.IndexOf(path) >= 0 || QFileInfo::exists(path)) {
        if (TranslatedMessageDlg(_("This name already exists. Confirm to overwrite?"), TMsgDlgType::mtConfirmation,
                                 mbYes | mbNo) != TModalResult::mrYes)
            return false;
    }
    if (const QString failure = WriteLayout(path); !failure.isEmpty()) {
        Dialogs().ShowMessage(failure);
        return false;
    }
    // The layout joins the list only after its file was written, and becomes the chosen one.
    FillChooser(FLayouts.Add(path));
    return true;
}

void TLayoutBar::DeleteLayout()
{
    const int index = ComboBox1->currentIndex();
    if (TLayouts::IsFixed(index)) {
        Dialogs().ShowMessage(_("This layout can't be deleted.\r\nOnly layouts created by the user can be deleted."));
        return;
    }
    if (index < 0 || !FLayouts.Delete(index))
        return;
    // Nothing is chosen after a deletion and the windows keep their arrangement. If it stays so
    // until exit, SaveOnExit stores an empty path.
    FillChooser(-1);
}

// Only the first layout takes over the arrangement at exit. With another one chosen just its path
// is remembered, and its file changes only through SaveAs.
void TLayoutBar::SaveOnExit()
{
    const int index = ComboBox1->currentIndex();
    Settings().ide.layout = index >= 0 && index < FLayouts.Count() ? FLayouts.Path(index) : QString();
    // The previous arrangement stays in a last.dock that cannot be
    // replaced; the user learns that this one was not kept.
    if (index == 0 && FLayouts.Count() > 0)
        if (const QString failure = WriteLayout(FLayouts.Path(0)); !failure.isEmpty())
            Dialogs().ShowMessage(failure);
}
