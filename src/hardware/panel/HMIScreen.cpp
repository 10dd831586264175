#include "hardware/panel/HMIScreen.h"

#include "hardware/panel/HMIScreens.h"
#include "hardware/panel/PanelDisplay.h"
#include "hardware/panel/PanelXml.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>

using namespace PanelXml;

namespace {

QString KeyFElement(int key)
{
    return QStringLiteral("F") + QString::number(key);
}

} // namespace

THMIScreen::THMIScreen(THMIScreens *screens) : FScreens(screens)
{
}

THMIScreen::~THMIScreen() = default;

int THMIScreen::Index() const
{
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
    widget->SetParentScreen(this);
    widget->InstanciateControl(FDisplay);
    widget->Position(column, row);
    FWidgets.push_back(std::move(widget));
    SetModified();
    return FWidgets.back().get();
}

void THMIScreen::Delete(THMIWidget *widget)
{
    const int index = IndexOf(widget);
    if (index < 0)
        return;
    if (FFocusedWidget == widget)
        FFocusedWidget = nullptr;
    FWidgets.erase(FWidgets.begin() + index);
    SetModified();
}

bool THMIScreen::MoveWidget(THMIWidget *widget, int offset)
{
    const int index = IndexOf(widget);
    const int target = index + offset;
    if (index < 0 || target < 0 || target >= WidgetCount())
        return false;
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
    for (const auto &widget : FWidgets)
        widget->ReleaseControl();
    FDisplay = nullptr;
    FFocusedWidget = nullptr;
}

void THMIScreen::Refresh()
{
    for (const auto &widget : FWidgets) {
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
    for (TNavigationStyle style : {nsIntermediate, nsInit, nsEnd, nsInitEnd})
        if (NavigationToString(style) == text)
            return style;
    return nsInitEnd;
}

void THMIScreen::GetAsXmlStream(QDomElement &screensNode) const
{
    QDomElement screen = screensNode.ownerDocument().createElement(QStringLiteral("screen"));
    AppendInteger(screen, QStringLiteral("id"), ScreenId());
    AppendText(screen, QStringLiteral("name"), FName);
    AppendInteger(screen, QStringLiteral("security"), FSecurityAccess);
    AppendText(screen, QStringLiteral("targetS1"), FDestinationScreenS1);
    AppendText(screen, QStringLiteral("targetS2"), FDestinationScreenS2);
    for (int key = 1; key <= KeyFCount; ++key)
        AppendText(screen, KeyFElement(key), GetKeyFTarget(key));
    AppendText(screen, QStringLiteral("comment"), FComment);
    AppendText(screen, QStringLiteral("texts"), JoinLines(FTexts));
    AppendInteger(screen, QStringLiteral("navigation_style"), FNavigationStyle);
    QDomElement widgets = screen.ownerDocument().createElement(QStringLiteral("widgets"));
    for (const auto &widget : FWidgets) {
        QDomElement element = screen.ownerDocument().createElement(QStringLiteral("widget"));
        widget->GetAsXmlStream(element);
        widgets.appendChild(element);
    }
    screen.appendChild(widgets);
    screensNode.appendChild(screen);
}

void THMIScreen::SetFromXmlStream(const QDomElement &screenNode)
{
    QString text;
    int number = 0;
    if (ChildText(screenNode, QStringLiteral("name"), text))
        SetName(text);
    if (ReadInteger(screenNode, QStringLiteral("security"), number))
        SetSecurityAccess(number);
    if (ChildText(screenNode, QStringLiteral("targetS1"), text))
        SetDestinationScreenS1(text);
    if (ChildText(screenNode, QStringLiteral("targetS2"), text))
        SetDestinationScreenS2(text);
    for (int key = 1; key <= KeyFCount; ++key)
        if (ChildText(screenNode, KeyFElement(key), text))
            SetKeyFTarget(key, text);
    if (ChildText(screenNode, QStringLiteral("comment"), text))
        SetComment(text);
    TNavigationStyle style = nsInitEnd;
    if (ReadEnum(screenNode, QStringLiteral("navigation_style"), nsInitEnd, style))
        SetNavigationStyle(style);
    if (ChildText(screenNode, QStringLiteral("texts"), text))
        SetTexts(SplitLines(text));
    ReadWidgets(screenNode.firstChildElement(QStringLiteral("widgets")));
}

void THMIScreen::ReadWidgets(const QDomElement &widgets)
{
    for (QDomElement element = widgets.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        QString type;
        if (!ChildText(element, QStringLiteral("type"), type))
            continue;
        if (THMIWidget *widget = AddWidget(type))
            widget->SetFromXmlStream(element);
    }
}
