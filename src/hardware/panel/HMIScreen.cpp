/*
 * Holds one panel screen with its texts, key targets and fields, and links it to the display it is
 * edited on. The screen owns its fields, and their order in the vector is the order in which they
 * are saved. Attaching a display makes every field create its control, and hiding releases the
 * controls while the fields stay. Changes to the content are reported to the screen list, whereas
 * focus and display are passing state and are not. Loading works in two steps: a static reader
 * fills a record from the parser, then the screen applies that record through its own setters.
 */
#include "hardware/panel/HMIScreen.h"

#include "hardware/panel/HMIScreens.h"
#include "hardware/panel/PanelDisplay.h"
#include "hardware/panel/PanelXml.h"
#include "model/xml/DocumentRecords.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>

using namespace PanelXml;

namespace {

// The "id" element is written but has no entry here: a screen's number follows from its place in
// the list, not from the document.
constexpr QLatin1StringView ScreenFields[] = {QLatin1StringView("name"),
                                              QLatin1StringView("security"),
                                              QLatin1StringView("targetS1"),
                                              QLatin1StringView("targetS2"),
                                              QLatin1StringView("comment"),
                                              QLatin1StringView("texts"),
                                              QLatin1StringView("navigation_style")};

TXmlRecord::TNames ScreenNames()
{
    static const std::vector<QLatin1StringView> names = JoinedNames({ScreenFields, KeyFNames});
    return names;
}

// The key must be 1 to KeyFCount; there is no range check, and the callers' loops keep to it.
QLatin1StringView KeyFElement(int key)
{
    return KeyFNames[key - 1];
}

} // namespace

THMIScreen::THMIScreen(THMIScreens *screens) : FScreens(screens)
{
}

THMIScreen::~THMIScreen() = default;

int THMIScreen::Index() const
{
    // A screen without a list has no number and reports -1.
    return FScreens ? FScreens->IndexOf(this) : -1;
}

void THMIScreen::SetModified()
{
    if (FScreens)
        FScreens->SetModified(true);
}

QString THMIScreen::GetKeyFTarget(int key) const
{
    return key >= 1 && key <= KeyFCount ? FKeyFTargets[size_t(key - 1)] : QString();
}

void THMIScreen::SetKeyFTarget(int key, const QString &name)
{
    if (key < 1 || key > KeyFCount)
        return;
    FKeyFTargets[size_t(key - 1)] = name;
    SetModified();
}

THMIWidget *THMIScreen::GetWidget(const IPanelFieldControl *control) const
{
    // Without this check, null would match the first field that has no control.
    if (!control)
        return nullptr;
    for (const auto &widget : FWidgets)
        if (widget->Control() == control)
            return widget.get();
    return nullptr;
}

int THMIScreen::IndexOf(const THMIWidget *widget) const
{
    for (size_t i = 0; i < FWidgets.size(); ++i)
        if (FWidgets[i].get() == widget)
            return int(i);
    return -1;
}

THMIWidget *THMIScreen::AddWidget(const QString &className)
{
    std::unique_ptr<THMIWidget> widget = CreateHMIWidget(className);
    return widget ? AddWidget(std::move(widget), 1, 1) : nullptr;
}

THMIWidget *THMIScreen::AddWidget(std::unique_ptr<THMIWidget> widget, int column, int row)
{
    // The parent and the control are set up before the field is positioned. FDisplay is null while
    // the screen is not shown, and the field is added all the same.
    widget->SetParentScreen(this);
    widget->InstanciateControl(FDisplay);
    widget->Position(column, row);
    FWidgets.push_back(std::move(widget));
    SetModified();
    // The local pointer is empty after the move, so the field is taken from the vector. Its
    // address stays valid when the vector grows, because only the owning pointers are moved.
    return FWidgets.back().get();
}

void THMIScreen::Delete(THMIWidget *widget)
{
    const int index = IndexOf(widget);
    if (index < 0)
        return;
    // The focus is dropped before the erase frees the field; otherwise FocusedWidget would return
    // a dangling pointer. The caller's own pointer is invalid afterwards as well.
    if (FFocusedWidget == widget)
        FFocusedWidget = nullptr;
    FWidgets.erase(FWidgets.begin() + index);
    SetModified();
}

bool THMIScreen::MoveWidget(THMIWidget *widget, int offset)
{
    const int index = IndexOf(widget);
    const int target = index + offset;
    // The index needs its own test: for a field of another screen it is -1, and moving down would
    // give the valid-looking target 0.
    if (index < 0 || target < 0 || target >= WidgetCount())
        return false;
    // Only the owning pointers trade places, so the focused field and pointers held elsewhere stay
    // good.
    std::swap(FWidgets[size_t(index)], FWidgets[size_t(target)]);
    SetModified();
    return true;
}

bool THMIScreen::MoveUp(THMIWidget *widget)
{
    return MoveWidget(widget, -1);
}

bool THMIScreen::MoveDown(THMIWidget *widget)
{
    return MoveWidget(widget, 1);
}

void THMIScreen::VisualAttach(IPanelDisplay *display)
{
    // Set before ShowWidgets, which passes this display to each field.
    FDisplay = display;
    FFocusedWidget = nullptr;
    ShowWidgets();
}

void THMIScreen::ShowWidgets()
{
    for (const auto &widget : FWidgets)
        widget->InstanciateControl(FDisplay);
    if (FDisplay)
        FDisplay->Repaint();
}

void THMIScreen::HideWidgets()
{
    // The controls are released while the display is still known, and only then is it forgotten.
    for (const auto &widget : FWidgets)
        widget->ReleaseControl();
    FDisplay = nullptr;
    FFocusedWidget = nullptr;
}

void THMIScreen::Refresh()
{
    for (const auto &widget : FWidgets) {
        // The preview is recomputed first, so that the repaint shows the new one.
        widget->AdjustVisual();
        widget->Refresh();
    }
}

void THMIScreen::ReplaceVariable(const QString &oldName, const QString &newName)
{
    for (const auto &widget : FWidgets)
        widget->ReplaceVariable(oldName, newName);
}

QString THMIScreen::ToString() const
{
    // Padded to three digits: index 4 with the name Main gives "004 - Main".
    const QString number = Format(QStringLiteral("%3.3d"), {Index()});
    return FName.isEmpty() ? number : number + QStringLiteral(" - ") + FName;
}

QString THMIScreen::NavigationToString(TNavigationStyle style)
{
    switch (style) {
    case nsIntermediate:
        return _("Intermediate");
    case nsInit:
        return _("Init");
    case nsEnd:
        return _("End");
    case nsInitEnd:
        return _("Init/End");
    }
    return {};
}

TNavigationStyle THMIScreen::GetNavigationStyle(const QString &text)
{
    // The comparison uses the translated names, so the text must come from NavigationToString
    // under the same language. If two styles shared a translation, the first in this list would
    // win.
    for (TNavigationStyle style : {nsIntermediate, nsInit, nsEnd, nsInitEnd})
        if (NavigationToString(style) == text)
            return style;
    return nsInitEnd;
}

void THMIScreen::GetAsXmlStream(TXmlWriter &writer) const
{
    writer.Start(u"screen");
    writer.Integer(u"id", ScreenId());
    writer.Text(u"name", FName);
    writer.Integer(u"security", FSecurityAccess);
    writer.Text(u"targetS1", FDestinationScreenS1);
    writer.Text(u"targetS2", FDestinationScreenS2);
    for (int key = 1; key <= KeyFCount; ++key)
        writer.Text(KeyFElement(key), GetKeyFTarget(key));
    writer.Text(u"comment", FComment);
    writer.Text(u"texts", JoinLines(FTexts));
    writer.Integer(u"navigation_style", FNavigationStyle);
    writer.Start(u"widgets");
    for (const auto &widget : FWidgets) {
        writer.Start(u"widget");
        widget->GetAsXmlStream(writer);
        writer.End();
    }
    // Closes "widgets", and the next call closes "screen".
    writer.End();
    writer.End();
}

void THMIScreen::ReadRecord(TXmlStreamParser &parser, THMIScreenRecord &record)
{
    // Nothing but the record is filled here; each child of the list gets a record of its own, in
    // document order.
    ReadFieldsAndList(parser, record.Fields, ScreenNames(), QLatin1StringView("widgets"),
                      [&] { record.Widgets.emplace_back().Read(parser, THMIWidget::FieldNames()); });
}

// An element missing from the record leaves its value as it was. Everything goes through the
// setters, so loading marks the list modified.
void THMIScreen::SetFromXmlStream(const THMIScreenRecord &record)
{
    const TXmlRecord &screenNode = record.Fields;
    QString text;
    int number = 0;
    if (ChildText(screenNode, QLatin1StringView("name"), text))
        SetName(text);
    if (ReadInteger(screenNode, QLatin1StringView("security"), number))
        SetSecurityAccess(number);
    if (ChildText(screenNode, QLatin1StringView("targetS1"), text))
        SetDestinationScreenS1(text);
    if (ChildText(screenNode, QLatin1StringView("targetS2"), text))
        SetDestinationScreenS2(text);
    for (int key = 1; key <= KeyFCount; ++key)
        if (ChildText(screenNode, KeyFElement(key), text))
            SetKeyFTarget(key, text);
    if (ChildText(screenNode, QLatin1StringView("comment"), text))
        SetComment(text);
    TNavigationStyle style = nsInitEnd;
    if (ReadEnum(screenNode, QLatin1StringView("navigation_style"), nsInitEnd, style))
        SetNavigationStyle(style);
    if (ChildText(screenNode, QLatin1StringView("texts"), text))
        SetTexts(SplitLines(text));
    ReadWidgets(record.Widgets);
}

void THMIScreen::ReadWidgets(const std::vector<TXmlRecord> &widgets)
{
    // Fields are appended to those already present, so reading twice into one screen would double
    // them. An element without a type, or with an unknown one, is skipped and the rest are still
    // read.
    for (const TXmlRecord &element : widgets) {
        QString type;
        if (!ChildText(element, QLatin1StringView("type"), type))
            continue;
        // The new field starts at column 1, row 1 and then takes its values from the record.
        if (THMIWidget *widget = AddWidget(type))
            widget->SetFromXmlStream(element);
    }
}
