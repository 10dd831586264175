#pragma once

#include "hardware/panel/PanelDisplay.h"
#include "hardware/panel/PanelGeometry.h"
#include "hardware/panel/PanelText.h"
#include "hardware/ui/DspWidgetCommon.h"
#include "model/services/HMIEditorDisplay.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class IPanelEditorHost;
class TXmlRecord;
class THMIScreen;
class THMIWidget;

// The panel display of the operator-panel editor: the panel's LCD as a grid
// of dot-matrix cells at its real size, the screen's fixed text edited with
// a blinking block cursor, and one field control for each field of the
// screen, which it selects, drags, snaps, inserts, pastes, copies, cuts and
// deletes. It reaches the workbench through its host.
class TDisplay : public QWidget, public IPanelDisplay, public IHMIEditorDisplay {
    Q_OBJECT

public:
    explicit TDisplay(IPanelEditorHost &host, QWidget *parent = nullptr);
    ~TDisplay() override;

    const TPanelGeometry &Geometry() const { return FGeometry; }
    const TPanelText &PanelText() const { return FText; }
    // Applies the rows and columns: the control takes its size.
    void SetDimensions(int rows, int columns);
    THMIScreen *Screen() const { return FScreen; }
    // Shows the screen (its texts and fields); none blanks and disables.
    void AttachScreen(THMIScreen *screen);
    const QString &ToInsertClass() const { return FToInsertClass; }
    void SetToInsertClass(const QString &className) { FToInsertClass = className; }
    void SetWidgetMenu(QMenu *menu) { FWidgetMenu = menu; }
    void SetDisplayMenu(QMenu *menu) { FDisplayMenu = menu; }
    bool CursorVisible() const { return FCursorTimer.isActive(); }

    quint32 BackColor() const { return FBackColor; }
    int GetContrast() const;
    void SetContrast(int green);

    void ClearText();
    void CentralizeLineText(int row);
    // Clears every field control's mark and the selection.
    void UnselectAll();
    TDspWidgetCommon *Selected() const { return FSelected; }
    // Makes the field's control the selected one (the tree selects a field).
    void SelectWidget(THMIWidget *widget);

    // Places the control with its first cell on the display's cell; the
    // field takes row and column when they differ.
    void PlaceWidget(TDspWidgetCommon *control, int row, int column);
    void SnapWidget(TDspWidgetCommon *control);
    void CopyWidget(THMIWidget *widget);
    void CutWidget(THMIWidget *widget);
    // The project deletes the field after asking.
    void DeleteWidget(THMIWidget *widget);
    // Pastes the clipboard's field at the cell under the mouse, or at the
    // cell given; nothing while online.
    void ClipboardPaste();
    void ClipboardPaste(int row, int column);
    void PasteWidget(const TXmlRecord &data, int column, int row);
    // The panel's help page for none, else the field kind's.
    void Help(THMIWidget *widget);

    // A field control's request, handled later in the order of asking; a
    // request whose control has gone, or that a deletion overtook, is
    // dropped.
    void Request(TDspWidgetCommon *control, TFieldRequest request, int value);
    // The control is going: it is no longer selected, and the requests still
    // waiting are dropped.
    void ForgetControl(TDspWidgetCommon *control);
    bool IsProgrammingOnline() const;

    // IPanelDisplay.
    int Rows() const override { return FGeometry.Rows(); }
    int Columns() const override { return FGeometry.Columns(); }
    void Resize(int rows, int columns) override { SetDimensions(rows, columns); }
    void Repaint() override;
    std::unique_ptr<IPanelFieldControl> CreateFieldControl(THMIWidget *widget) override;

    // IHMIEditorDisplay.
    int GetPercentualContrast() const override;
    void SetPercentualContrast(int percent) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void LoadColors();
    void SaveColors() const;
    void ShowCursor();
    void HideCursor();
    void Blink();
    void UpdateStatusBar();
    QList<TDspWidgetCommon *> FieldControls() const;
    TDspWidgetCommon *ControlOf(THMIWidget *widget) const;
    void OnDisplayMouseDown(QMouseEvent *event);
    void InsertAt(const QPoint &point);
    // The field was added: its node, its page; the tools released.
    void Added(THMIWidget *widget);
    // Runs a key of the key-down table; other keys do nothing.
    void EditKey(int key);
    void TypeKey(const QString &text);
    // The screen takes the display's lines when they differ from its own.
    void StoreTexts();
    void Handle(TDspWidgetCommon *control, TFieldRequest request, int value);
    void WidgetAction(TDspWidgetCommon *control, int action);

    IPanelEditorHost &FHost;
    TPanelGeometry FGeometry;
    TPanelText FText;
    THMIScreen *FScreen = nullptr;
    QString FToInsertClass;
    QPointer<QMenu> FWidgetMenu;
    QPointer<QMenu> FDisplayMenu;
    quint32 FFrameColor = 0;
    quint32 FBackColor = 0;
    quint32 FFrontColor = 0;
    quint32 FFontColor = 0;
    int FMinContrast = 0;
    int FMaxContrast = 0;
    QTimer FCursorTimer;
    int FBlinkPhase = 0;
    QPointer<TDspWidgetCommon> FSelected;
    bool FIsMovingWidget = false;
    // Counts the deletions of controls: a request made before one is stale.
    int FRequestEpoch = 0;
};
