/*
 * Draws an operator panel's LCD and turns keys and mouse actions into changes of the attached
 * screen. Keys change FText, StoreTexts passes the lines on to the screen, and Repaint schedules
 * the drawing and refreshes the status bar. Field controls report through Request, which queues
 * the work for Handle, so that a control is not deleted while its own event is running. The cursor
 * timer is shared state: while it runs, the cursor counts as visible and the editing keys work.
 * The colours are loaded on construction and saved on destruction.
 */
#include "hardware/ui/Display.h"

#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidget.h"
#include "hardware/panel/PanelClipboard.h"
#include "hardware/panel/PanelContrast.h"
#include "hardware/panel/PanelEditorHost.h"
#include "hardware/panel/PanelFieldEdits.h"
#include "hardware/panel/PanelHelp.h"
#include "hardware/panel/PanelServices.h"
#include "hardware/ui/DspWidgetCommon.h"
#include "hardware/ui/LcdCell.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/settings/Folders.h"
#include "model/settings/Settings.h"
#include "model/settings/SettingsFileSave.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace {

const int BlinkInterval = 400;
// The block the cursor shows, as the text may hold it too.
const QChar Block(0x00DB);

} // namespace

// SetDimensions brings the text to the geometry's size before ClearText fills it. Both already end
// in FHost.ShowStatus, so the host has to be ready for calls when it creates a display.
TDisplay::TDisplay(IPanelEditorHost &host, QWidget *parent) : QWidget(parent), FHost(host)
{
    setObjectName(QStringLiteral("Display"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    LoadColors();
    FCursorTimer.setInterval(BlinkInterval);
    connect(&FCursorTimer, &QTimer::timeout, this, &TDisplay::Blink);
    SetDimensions(FGeometry.Rows(), FGeometry.Columns());
    ClearText();
    RegisterHMIEditorDisplay(this);
}

// The screen's fields are hidden while this widget is still whole, because QWidget's destructor
// deletes the children that remain.
TDisplay::~TDisplay()
{
    UnregisterHMIEditorDisplay(this);
    // The fields own their controls, which are this widget's children.
    if (FScreen)
        FScreen->HideWidgets();
    SaveColors();
}

void TDisplay::LoadColors()
{
    if (!Folders().ConfigFile.isEmpty())
        Settings().LoadPanelColors(TIniFile(Folders().ConfigFile));
    const auto &colors = Settings().colors;
    FBackColor = quint32(colors.hmiBack);
    FFrontColor = quint32(colors.hmiFront);
    FFontColor = quint32(colors.hmiFont);
    FFrameColor = quint32(colors.hmiFrame);
    FMinContrast = colors.hmiMinContrast;
    FMaxContrast = colors.hmiMaxContrast;
}

void TDisplay::SaveColors() const
{
    // The settings take the colours even without a configuration file, so a display opened later
    // in the same run finds them there.
    auto &colors = Settings().colors;
    colors.hmiBack = int(FBackColor);
    colors.hmiFront = int(FFrontColor);
    colors.hmiFont = int(FFontColor);
    colors.hmiFrame = int(FFrameColor);
    colors.hmiMinContrast = FMinContrast;
    colors.hmiMaxContrast = FMaxContrast;
    if (Folders().ConfigFile.isEmpty())
        return;
    TIniFile ini(Folders().ConfigFile);
    Settings().SavePanelColors(ini);
    // The colours stay in the settings for this run; the user learns that
    // the next start will not have them.
    SaveSettingsFile(ini);
}

void TDisplay::SetDimensions(int rows, int columns)
{
    // Geometry, text grid and widget size have to change together: painting takes its rows and
    // columns from the geometry and the characters from the text. The lines themselves are not
    // reshaped, and cells past their end paint as blanks.
    FGeometry.SetSize(rows, columns);
    FText.SetSize(rows, columns);
    setFixedSize(FGeometry.Size());
    Repaint();
}

void TDisplay::AttachScreen(THMIScreen *screen)
{
    if (FScreen)
        FScreen->HideWidgets();
    FSelected = nullptr;
    FIsMovingWidget = false;
    FText.SetCursor(1, 1);
    // FScreen is replaced before the text changes. With no new screen, ClearText calls StoreTexts,
    // which would otherwise write the blanks into the screen being left.
    FScreen = screen;
    if (screen) {
        FText.SetLines(screen->Texts());
        setEnabled(true);
        screen->VisualAttach(this);
    } else {
        ClearText();
        setEnabled(false);
    }
    Repaint();
}

void TDisplay::Repaint()
{
    update();
    UpdateStatusBar();
}

std::unique_ptr<IPanelFieldControl> TDisplay::CreateFieldControl(THMIWidget *widget)
{
    auto control = std::make_unique<TDspWidgetCommon>(*this, widget);
    // A child created after its parent is on show stays hidden until it is shown itself.
    control->show();
    return control;
}

int TDisplay::GetContrast() const
{
    return PanelContrast::Of(FBackColor);
}

void TDisplay::SetContrast(int green)
{
    FBackColor = PanelContrast::With(FBackColor, green);
    Repaint();
}

int TDisplay::GetPercentualContrast() const
{
    return PanelContrast::Percentual(FBackColor, FMinContrast, FMaxContrast);
}

void TDisplay::SetPercentualContrast(int percent)
{
    FBackColor = PanelContrast::WithPercentual(FBackColor, percent, FMinContrast, FMaxContrast);
    Repaint();
}

void TDisplay::ClearText()
{
    FText.ClearText();
    StoreTexts();
    Repaint();
}

void TDisplay::CentralizeLineText(int row)
{
    FText.CentralizeLineText(row);
    StoreTexts();
    Repaint();
}

bool TDisplay::IsProgrammingOnline() const
{
    return FHost.IsProgrammingOnline();
}

// Painting.

void TDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorOfValue(FFrameColor));
    painter.fillRect(FGeometry.LcdRect(), ColorOfValue(FBackColor));
    painter.setFont(LcdFont());
    const TLcdColors colors{ColorOfValue(FBackColor), ColorOfValue(FFrontColor), ColorOfValue(FFontColor)};
    // The block only replaces the cell's character in the drawing; FText is untouched, so the
    // character returns in the other blink phase.
    const bool cursorShown = CursorVisible() && FBlinkPhase == 1;
    for (int row = 1; row <= Rows(); ++row)
        for (int column = 1; column <= Columns(); ++column) {
            const bool atCursor = cursorShown && row == FText.CursorRow() && column == FText.CursorColumn();
            const QChar shown = atCursor ? Block : FText.CellChar(row, column);
            DrawLcdCell(painter, FGeometry.CellRect(row, column), shown, shown == Block, colors, FGeometry.Dots());
        }
}

void TDisplay::UpdateStatusBar()
{
    QString position;
    if (CursorVisible()) {
        position = PositionText(FText.CursorRow(), FText.CursorColumn());
    } else {
        for (const TDspWidgetCommon *control : FieldControls())
            if (control->Selected()) {
                position = PositionText(control->Row(), control->Column());
                break;
            }
    }
    FHost.ShowStatus(position, EditModeText(FText.EditMode()));
}

// The cursor.

void TDisplay::ShowCursor()
{
    // Starting the timer is what makes CursorVisible true, and with it the editing keys in
    // keyPressEvent.
    FCursorTimer.start();
}

void TDisplay::HideCursor()
{
    FCursorTimer.stop();
}

void TDisplay::Blink()
{
    FBlinkPhase = FBlinkPhase == 1 ? 0 : 1;
    Repaint();
}

void TDisplay::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (hasFocus())
        ShowCursor();
    Repaint();
}

void TDisplay::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    HideCursor();
    Repaint();
}

// Keys.

void TDisplay::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    if (event->matches(QKeySequence::Paste)) {
        // Some platforms also bind Shift+Insert to paste; with the key cleared, EditKey does not
        // go on to toggle the insert mode. The text of Ctrl+V is a control character, which
        // TypeKey drops.
        key = 0;
        if (IsProgrammingOnline())
            return;
        ClipboardPaste(1, 1);
    }
    if (CursorVisible()) {
        EditKey(key);
        StoreTexts();
        FBlinkPhase = 1;
        Repaint();
    }
    // Enter and Backspace carry characters below 32 and Delete carries 127, all outside TypeKey's
    // range, so these keys do not act a second time here.
    TypeKey(event->text());
}

void TDisplay::EditKey(int key)
{
    // While programming is online the text and the mode are locked, but the cursor still moves and
    // F1 still opens the help.
    const bool editable = !IsProgrammingOnline();
    switch (key) {
    case Qt::Key_Backspace:
        if (editable)
            FText.Backspace();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (editable)
            FText.NewLine();
        break;
    case Qt::Key_End:
        FText.CursorEnd();
        break;
    case Qt::Key_Home:
        FText.CursorHome();
        break;
    case Qt::Key_Left:
        FText.CursorLeft();
        break;
    case Qt::Key_Up:
        FText.CursorUp();
        break;
    case Qt::Key_Right:
        FText.CursorRight();
        break;
    case Qt::Key_Down:
        FText.CursorDown();
        break;
    case Qt::Key_Insert:
        if (editable)
            FText.ToggleEditMode();
        break;
    case Qt::Key_Delete:
        if (editable)
            FText.DeleteChar();
        break;
    case Qt::Key_F1:
        Help(nullptr);
        break;
    default:
        break;
    }
}

void TDisplay::TypeKey(const QString &text)
{
    // Printable characters up to "}"; "~" and everything above are ignored.
    if (text.size() != 1 || text[0].unicode() < 32 || text[0].unicode() > 125 || IsProgrammingOnline())
        return;
    FText.TypeChar(text[0]);
    StoreTexts();
    FBlinkPhase = 1;
    Repaint();
}

// The screen's lines are brought to the grid's size before comparing, as AttachScreen did for
// FText. A screen that stores the short line "AB" therefore does not differ from its padded form,
// and moving the cursor after attaching it writes nothing.
void TDisplay::StoreTexts()
{
    if (FScreen && FText.Normalized(FScreen->Texts()) != FText.Lines())
        FScreen->SetTexts(FText.Lines());
}

// The mouse.

void TDisplay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        UnselectAll();
        // A display that already has the focus gets no focus-in event, so the cursor is started
        // here too, for example after Added has stopped it.
        if (hasFocus()) {
            ShowCursor();
            Repaint();
        }
    }
    OnDisplayMouseDown(event);
}

void TDisplay::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void TDisplay::OnDisplayMouseDown(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        if (FDisplayMenu)
            FDisplayMenu->popup(event->globalPosition().toPoint());
        return;
    }
    // InsertAt uses FScreen unchecked and relies on this test. Without a tool the click only sets
    // the text cursor and shows the screen's properties.
    if (!FScreen || FToInsertClass.isEmpty()) {
        const TPanelCell cell = FGeometry.TranslateCoordinates(event->position().toPoint());
        FText.SetCursor(cell.Row, cell.Column);
        FHost.ShowScreenProperties(FScreen);
        Repaint();
        return;
    }
    InsertAt(event->position().toPoint());
}

void TDisplay::mouseMoveEvent(QMouseEvent *event)
{
    if (IsProgrammingOnline() || !FSelected || !FIsMovingWidget)
        return;
    // With the pointer at (100, 50) and offsets of 8 and 6, the control's corner goes to (92, 44).
    // Only the control moves; the field keeps its row and column until SnapWidget.
    FSelected->move(event->position().toPoint() - QPoint(FSelected->MouseX(), FSelected->MouseY()));
}

void TDisplay::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!FSelected || !FIsMovingWidget)
        return;
    FSelected->SetIsMoving(false);
    SnapWidget(FSelected);
    Repaint();
}

// Fields.

QList<TDspWidgetCommon *> TDisplay::FieldControls() const
{
    return findChildren<TDspWidgetCommon *>(QString(), Qt::FindDirectChildrenOnly);
}

TDspWidgetCommon *TDisplay::ControlOf(THMIWidget *widget) const
{
    return widget ? dynamic_cast<TDspWidgetCommon *>(widget->Control()) : nullptr;
}

void TDisplay::UnselectAll()
{
    for (TDspWidgetCommon *control : FieldControls())
        control->SetSelected(false);
    FSelected = nullptr;
    Repaint();
}

void TDisplay::SelectWidget(THMIWidget *widget)
{
    UnselectAll();
    FSelected = ControlOf(widget);
    if (FSelected) {
        FSelected->SetSelected(true);
        FSelected->raise();
    }
    Repaint();
}

void TDisplay::PlaceWidget(TDspWidgetCommon *control, int row, int column)
{
    if (!control || !control->HMIWidget() || !control->parentWidget())
        return;
    control->SetCell(row, column);
    control->move(FGeometry.FieldPosition({row, column}, control->Border()));
    THMIWidget *widget = control->HMIWidget();
    // The field's setters run only on a change, so snapping a field back onto its own cell calls
    // neither.
    if (widget->Row() != row)
        widget->SetRow(row);
    if (widget->Column() != column)
        widget->SetColumn(column);
}

void TDisplay::SnapWidget(TDspWidgetCommon *control)
{
    if (!control || !control->HMIWidget())
        return;
    const TPanelCell cell =
        PanelFieldEdits::SnapCell(FGeometry, *control->HMIWidget(), control->geometry(), control->Columns());
    PlaceWidget(control, cell.Row, cell.Column);
}

void TDisplay::InsertAt(const QPoint &point)
{
    // A tool chosen before the controller went online inserts nothing.
    if (IsProgrammingOnline())
        return;
    if (PanelFieldEdits::IsFull(*FScreen)) {
        Dialogs().ShowMessage(PanelFieldEdits::TooManyText());
        FToInsertClass.clear();
        FHost.UnSelectAll();
        HideCursor();
        return;
    }
    std::unique_ptr<THMIWidget> created = CreateHMIWidget(FToInsertClass);
    if (!created)
        return;
    // The field is added at 1,1 first because InsertCell needs the size and columns of its
    // control, which is looked up through the added field; PlaceWidget then moves it. If no such
    // control is found, the field stays at 1,1.
    THMIWidget *widget = FScreen->AddWidget(std::move(created), 1, 1);
    if (TDspWidgetCommon *control = ControlOf(widget)) {
        const TPanelCell cell =
            PanelFieldEdits::InsertCell(FGeometry, FToInsertClass, point, control->size(), control->Columns());
        PlaceWidget(control, cell.Row, cell.Column);
    }
    FScreen->SetModified();
    widget->SetMarked(true);
    // This comes last, since it clears FToInsertClass, which InsertCell still reads.
    Added(widget);
}

void TDisplay::Added(THMIWidget *widget)
{
    FHost.AddWidgetNode(FScreen, widget);
    FHost.ShowWidgetProperties(widget);
    FToInsertClass.clear();
    FHost.UnSelectAll();
    HideCursor();
    Repaint();
}

void TDisplay::CopyWidget(THMIWidget *widget)
{
    if (!FScreen || !widget)
        return;
    TGenericClipboard clipboard;
    CopyScreenWidget(clipboard, *widget);
}

void TDisplay::CutWidget(THMIWidget *widget)
{
    if (!FScreen || !widget)
        return;
    // The copy is made before the deletion asks, so after a No the field stays and the clipboard
    // holds it all the same.
    CopyWidget(widget);
    DeleteWidget(widget);
}

void TDisplay::DeleteWidget(THMIWidget *widget)
{
    if (FScreen && widget)
        PanelServices().DeleteScreenWidget(FScreen, widget);
}

void TDisplay::ClipboardPaste()
{
    const TPanelCell cell = FGeometry.TranslateCoordinates(mapFromGlobal(QCursor::pos()));
    ClipboardPaste(cell.Row, cell.Column);
}

void TDisplay::ClipboardPaste(int row, int column)
{
    if (IsProgrammingOnline())
        return;
    TGenericClipboard clipboard;
    TXmlRecord data;
    // PasteWidget takes the column first, unlike this method.
    if (PastedScreenWidget(clipboard, data))
        PasteWidget(data, column, row);
}

void TDisplay::PasteWidget(const TXmlRecord &data, int column, int row)
{
    if (IsProgrammingOnline() || !FScreen)
        return;
    // There are three outcomes: a new field, a message in its place, or neither, which passes
    // silently.
    const PanelFieldEdits::TPasteOutcome outcome = PanelFieldEdits::Paste(*FScreen, data, column, row);
    if (outcome.Widget)
        Added(outcome.Widget);
    else if (!outcome.Message.isEmpty())
        Dialogs().ShowMessage(outcome.Message);
}

void TDisplay::Help(THMIWidget *widget)
{
    FHost.ShowHelp(PanelHelp::Address(ProgramFolder(), widget));
}

// Requests of the field controls.

void TDisplay::Request(TDspWidgetCommon *control, TFieldRequest request, int value)
{
    // The call runs from the event loop and not inside the control's own handler, so a deletion
    // does not destroy the control beneath it. With `this` as context, the call is dropped if the
    // display goes first. The epoch is captured by value: of two requests made at epoch 3, if the
    // first deletes a field and ForgetControl raises the count to 4, the second is dropped even
    // when its own control still exists.
    QMetaObject::invokeMethod(
        this,
        [this, guarded = QPointer<TDspWidgetCommon>(control), request, value, epoch = FRequestEpoch] {
            if (guarded && epoch == FRequestEpoch)
                Handle(guarded, request, value);
        },
        Qt::QueuedConnection);
}

void TDisplay::ForgetControl(TDspWidgetCommon *control)
{
    ++FRequestEpoch;
    if (FSelected == control) {
        FSelected = nullptr;
        FIsMovingWidget = false;
    }
}

void TDisplay::Handle(TDspWidgetCommon *control, TFieldRequest request, int value)
{
    switch (request) {
    case TFieldRequest::Enter:
        // With the cursor stopped, UpdateStatusBar shows this field's cell, and the editing keys
        // no longer change the text.
        HideCursor();
        for (TDspWidgetCommon *other : FieldControls())
            if (other != control)
                other->SetSelected(false);
        control->SetSelected(true);
        control->raise();
        FSelected = control;
        Repaint();
        break;
    case TFieldRequest::Exit:
        break;
    case TFieldRequest::MouseUp:
        if (!IsProgrammingOnline()) {
            SnapWidget(control);
            Repaint();
        }
        break;
    case TFieldRequest::MouseDown:
        FHost.ShowWidgetProperties(control->HMIWidget());
        if (value == 1) {
            if (FWidgetMenu)
                FWidgetMenu->popup(QCursor::pos());
            FSelected = control;
        }
        break;
    case TFieldRequest::Action:
        WidgetAction(control, value);
        break;
    case TFieldRequest::Moving:
        if (value == 1)
            FSelected = control;
        FIsMovingWidget = value == 1;
        break;
    }
}

void TDisplay::WidgetAction(TDspWidgetCommon *control, int action)
{
    if (!FScreen)
        return;
    THMIWidget *widget = control->HMIWidget();
    // Only the low byte chooses the action: 0x102 gives 2, a cut. Delete and cut may destroy the
    // control, so nothing uses it after the switch.
    switch (action & 0xFF) {
    case 0:
        DeleteWidget(widget);
        break;
    case 1:
        CopyWidget(widget);
        break;
    case 2:
        CutWidget(widget);
        break;
    case 3:
        Help(widget);
        break;
    default:
        break;
    }
}
