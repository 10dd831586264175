#pragma once

#include "hardware/panel/HMIScreen.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IPanelDisplay;

// The ordered screens of an operator panel; a screen's place in the list is
// its number on the panel. Carries the modified state of its screens and
// their fields. Stored as the document "<controller>.hmi_screens.xml".
class THMIScreens {
public:
    THMIScreens() = default;
    ~THMIScreens();
    THMIScreens(const THMIScreens &) = delete;
    THMIScreens &operator=(const THMIScreens &) = delete;

    bool Modified() const { return FModified; }
    // True marks the project unsaved.
    void SetModified(bool modified);
    // The panel display showing these screens, or nullptr; not owned.
    IPanelDisplay *Display() const { return FDisplay; }
    void SetDisplay(IPanelDisplay *display) { FDisplay = display; }

    int Count() const { return int(FList.size()); }
    THMIScreen *GetItem(int index) const { return FList.at(size_t(index)).get(); }
    int IndexOf(const THMIScreen *screen) const;
    // Appends a new screen named NextFreeName.
    THMIScreen *Add();
    // Removes and frees the screen; references to it are the panel's to
    // clear first (THMI::Retire).
    void Delete(THMIScreen *screen);
    // Frees every screen without marking the list modified.
    void Clear();
    // The first screen of exactly that name; nullptr for an empty name.
    THMIScreen *Find(const QString &name) const;
    THMIScreen *GetScreen(const QString &name) const { return Find(name); }
    // The screen after it; nullptr for the last or a stranger.
    THMIScreen *GetNext(const THMIScreen *screen) const;
    // False without moving when the position is outside the list.
    bool Move(THMIScreen *screen, int position);
    bool MoveUp(THMIScreen *screen);
    bool MoveDown(THMIScreen *screen);
    // The translated "Screen" followed by the first number no screen's name uses.
    QString NextFreeName() const;
    // Pastes the clipboard's screens at the end, or before or after the base
    // screen, renaming those whose name is taken. Returns them. A damaged
    // screen on the clipboard throws K7Exception and pastes nothing.
    std::vector<THMIScreen *> Paste(THMIScreen *baseScreen, bool after);
    // A panel of another size: rows that no longer exist lose their text
    // and, as the user confirms, their fields; columns are kept.
    void AdjustDisplay(int newRows, int newColumns, int oldRows, int oldColumns);
    void ReplaceVariable(const QString &oldName, const QString &newName);

    // The screens document; clears Modified (the caller stores it).
    QByteArray GetAsXmlStream();
    // Appends the document's screens. A document of another kind, or a
    // damaged one, puts "<prefix> screens data corrupted." into the message
    // window and adds no screen. Modified is false after.
    void SetFromXmlStream(const QByteArray &xml, const QString &prefix);

private:
    // The records of every child of the element the parser has entered.
    static std::vector<THMIScreenRecord> ReadRecords(TXmlStreamParser &parser);
    // Adds screens read from the records, each handed to `placed` (when
    // given) before the next is read; on failure removes those it added.
    std::vector<THMIScreen *> AddFromRecords(const std::vector<THMIScreenRecord> &records,
                                             const std::function<void(THMIScreen *)> &placed = {});
    void DeleteRowsBelow(THMIScreen *screen, int newRows, int oldRows);

    std::vector<std::unique_ptr<THMIScreen>> FList;
    bool FModified = true;
    IPanelDisplay *FDisplay = nullptr;
};
