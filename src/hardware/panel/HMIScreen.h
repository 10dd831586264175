#pragma once

#include "hardware/panel/HMIWidget.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class IPanelDisplay;
class THMIScreens;
class TXmlStreamParser;
class TXmlWriter;

// One "screen" element as read: its values, and the records of the children
// of its first "widgets" (read with THMIWidget::FieldNames).
struct THMIScreenRecord {
    TXmlRecord Fields;
    std::vector<TXmlRecord> Widgets;
};

enum TNavigationStyle { nsIntermediate, nsInit, nsEnd, nsInitEnd };

// One screen of the operator panel: its fixed texts, its fields, its
// security level, its place in the navigation and its own key targets.
// Targets are screen names. The screen has no modified flag: every change
// marks its list modified.
class THMIScreen {
public:
    static constexpr int KeyFCount = 14;

    explicit THMIScreen(THMIScreens *screens);
    ~THMIScreen();
    THMIScreen(const THMIScreen &) = delete;
    THMIScreen &operator=(const THMIScreen &) = delete;

    THMIScreens *Screens() const { return FScreens; }
    void SetScreens(THMIScreens *screens) { FScreens = screens; }
    // The 0-based place in the list, the screen's number on the panel.
    int Index() const;
    int ScreenId() const { return Index(); }

    const QString &Name() const { return FName; }
    void SetName(const QString &name) { Change(FName, name); }
    int SecurityAccess() const { return FSecurityAccess; }
    void SetSecurityAccess(int level) { Change(FSecurityAccess, level); }
    const QString &DestinationScreenS1() const { return FDestinationScreenS1; }
    void SetDestinationScreenS1(const QString &name) { Change(FDestinationScreenS1, name); }
    const QString &DestinationScreenS2() const { return FDestinationScreenS2; }
    void SetDestinationScreenS2(const QString &name) { Change(FDestinationScreenS2, name); }
    const QString &Comment() const { return FComment; }
    void SetComment(const QString &comment) { Change(FComment, comment); }
    // The fixed text, one string per row. Every edit of the display's text
    // (typing, Backspace, Delete, Enter) comes through here and marks the
    // list modified.
    const QStringList &Texts() const { return FTexts; }
    void SetTexts(const QStringList &texts) { Change(FTexts, texts); }
    TNavigationStyle NavigationStyle() const { return FNavigationStyle; }
    void SetNavigationStyle(TNavigationStyle style) { Change(FNavigationStyle, style); }
    // The screen's own targets of the navigation keys F1..F14; out of range
    // reads empty and writes nothing.
    QString GetKeyFTarget(int key) const;
    void SetKeyFTarget(int key, const QString &name);
    void SetModified();

    int WidgetCount() const { return int(FWidgets.size()); }
    THMIWidget *GetWidget(int index) const { return FWidgets.at(size_t(index)).get(); }
    // The field whose editor control this is, or nullptr.
    THMIWidget *GetWidget(const IPanelFieldControl *control) const;
    int IndexOf(const THMIWidget *widget) const;
    // A field of the kind named by its class name at column 1, row 1;
    // nullptr for an unknown name.
    THMIWidget *AddWidget(const QString &className);
    THMIWidget *AddWidget(std::unique_ptr<THMIWidget> widget, int column, int row);
    void Delete(THMIWidget *widget);
    bool MoveUp(THMIWidget *widget);
    bool MoveDown(THMIWidget *widget);
    THMIWidget *FocusedWidget() const { return FFocusedWidget; }
    void SetFocusedWidget(THMIWidget *widget) { FFocusedWidget = widget; }

    // The panel editor shows the screen on the display: the fields make
    // their controls. HideWidgets frees them again; the fields stay.
    void VisualAttach(IPanelDisplay *display);
    void ShowWidgets();
    void HideWidgets();
    IPanelDisplay *AttachedDisplay() const { return FDisplay; }
    // Every field recomputes its preview and repaints.
    void Refresh();

    void ReplaceVariable(const QString &oldName, const QString &newName);
    // "%3.3d - name", the number alone for an empty name.
    QString ToString() const;
    // The translated style names, and back (unknown text: Init/End).
    static QString NavigationToString(TNavigationStyle style);
    static TNavigationStyle GetNavigationStyle(const QString &text);

    // Writes one "screen" element, reads one back from its record. A value
    // that is not a number throws K7Exception.
    void GetAsXmlStream(TXmlWriter &writer) const;
    void SetFromXmlStream(const THMIScreenRecord &record);
    // The record of the element the parser has entered.
    static void ReadRecord(TXmlStreamParser &parser, THMIScreenRecord &record);

private:
    template <typename T> void Change(T &field, const T &value)
    {
        field = value;
        SetModified();
    }
    void ReadWidgets(const std::vector<TXmlRecord> &widgets);
    bool MoveWidget(THMIWidget *widget, int offset);

    THMIScreens *FScreens;
    QString FName;
    int FSecurityAccess = 0;
    QString FDestinationScreenS1;
    QString FDestinationScreenS2;
    QString FComment;
    QStringList FTexts;
    TNavigationStyle FNavigationStyle = nsInitEnd;
    std::array<QString, KeyFCount> FKeyFTargets;
    std::vector<std::unique_ptr<THMIWidget>> FWidgets;
    IPanelDisplay *FDisplay = nullptr;
    THMIWidget *FFocusedWidget = nullptr;
};
