#pragma once

#include "hardware/panel/PanelDisplay.h"
#include "hardware/panel/PanelGeometry.h"

#include <QStringList>
#include <QWidget>

class TDisplay;
class THMIWidget;

// What a field control asks of its display. The display handles each one
// later, in the order asked, once the control's own event has ended.
enum class TFieldRequest {
    Enter,     // the control took the focus: select it
    Exit,      // it lost the focus
    MouseUp,   // a button went up over it, not online: snap it
    MouseDown, // a button went down over it (value: 0 left, 1 right, 2 middle)
    Action,    // an action key (value: 0 delete, 1 copy, 2 cut, 3 help)
    Moving,    // dragging starts (value 1) or ends (0)
};

// The control of one field on the panel display: the field's preview in LCD
// cells, a selection mark, dragging with the mouse, and the delete, copy,
// cut and help keys. It stores nothing of the project; its field owns it.
class TDspWidgetCommon : public QWidget, public IPanelFieldControl {
    Q_OBJECT

public:
    TDspWidgetCommon(TDisplay &display, THMIWidget *widget);
    ~TDspWidgetCommon() override;

    THMIWidget *HMIWidget() const { return FHMIWidget; }
    int Border() const { return TFieldGeometry::Border; }
    int Columns() const { return FGeometry.Columns(); }
    int Row() const { return FRow; }
    int Column() const { return FColumn; }
    void SetCell(int row, int column);
    bool Selected() const { return FSelected; }
    bool IsMoving() const { return FIsMoving; }
    // Tells the display first, then stores the flag.
    void SetIsMoving(bool moving);
    int MouseX() const { return FMouseX; }
    int MouseY() const { return FMouseY; }

    // IPanelFieldControl.
    void SetColumns(int columns) override;
    void SetText(const QString &text) override;
    QString Text() const override;
    void MoveTo(int column, int row) override;
    void SetSelected(bool selected) override;
    void BringToFront() override;
    void Repaint() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool IsOnline() const;
    void Post(TFieldRequest request, int value = 0);
    // The character a cell shows: a blank past the text.
    QChar CellChar(int row, int column) const;

    TDisplay &FDisplay;
    THMIWidget *FHMIWidget;
    TFieldGeometry FGeometry;
    QStringList FText;
    bool FSelected = false;
    bool FIsMoving = false;
    int FMouseX = 0;
    int FMouseY = 0;
    int FRow = 1;
    int FColumn = 1;
};
