#pragma once

#include "hardware/panel/PanelGeometry.h"

#include <QString>

class THMIScreen;
class THMIWidget;
class TXmlRecord;

// The rules of adding fields to a shown screen, by click or by paste.
namespace PanelFieldEdits {

inline constexpr int MaxWidgets = 15;

// "Up to 15 controls per screen are allowed", translated.
QString TooManyText();
bool IsFull(const THMIScreen &screen);
// Where a field of that kind clicked in at `point` goes: an on/off field
// to column 1 of the last row wherever the click was; any other where its
// control, its top-left corner at the point, snaps.
TPanelCell InsertCell(const TPanelGeometry &geometry, const QString &className, const QPoint &point,
                      const QSize &controlSize, int controlColumns);
// Where a dropped field control goes: a field of fixed position back to its
// own cell, any other where its bounds snap.
TPanelCell SnapCell(const TPanelGeometry &geometry, const THMIWidget &widget, const QRect &bounds, int controlColumns);

enum class TPasteResult { Pasted, Full, Ignored, Failed };
struct TPasteOutcome {
    TPasteResult Result = TPasteResult::Ignored;
    THMIWidget *Widget = nullptr;
    // What to tell the user: the limit, or why the field could not be read.
    QString Message;
};

// Pastes the clipboard's field record at the cell: refused on a full
// screen; nothing without a "type" child or for a name that is no kind; the
// field is read in full before it joins the screen, so a damaged one adds
// nothing. The pasted field is placed there, shown and marked.
TPasteOutcome Paste(THMIScreen &screen, const TXmlRecord &data, int column, int row);

} // namespace PanelFieldEdits
