#pragma once

#include <QString>
#include <memory>

class THMIWidget;

// The editor control of one field while its screen is shown on the panel
// display. The panel editor implements it; the field owns it.
class IPanelFieldControl {
public:
    virtual ~IPanelFieldControl() = default;

    // Width in character cells.
    virtual void SetColumns(int columns) = 0;
    virtual void SetText(const QString &text) = 0;
    virtual QString Text() const = 0;
    // Places the control on the cell (1-based column and row).
    virtual void MoveTo(int column, int row) = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual void BringToFront() = 0;
    virtual void Repaint() = 0;
};

// The panel display of the editor, as the panel model sees it: its size in
// characters and the maker of field controls. The panel editor implements it.
class IPanelDisplay {
public:
    virtual ~IPanelDisplay() = default;

    virtual int Rows() const = 0;
    virtual int Columns() const = 0;
    // Takes the new size, recomputes its own and repaints.
    virtual void Resize(int rows, int columns) = 0;
    virtual void Repaint() = 0;
    // A new control for the field, placed on this display.
    virtual std::unique_ptr<IPanelFieldControl> CreateFieldControl(THMIWidget *widget) = 0;
};
