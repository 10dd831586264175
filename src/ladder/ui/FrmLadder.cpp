/*
 * Runs the editor window of a ladder POU: it turns keys, mouse, wheel, scroll bars and menus into
 * operations on FEditing and shows the result. Input on the code area arrives through eventFilter,
 * and most commands then go through Run, which executes them, repaints and updates the auto-scroll
 * timer. Repaint draws the picture through FEditor and afterwards brings the scroll bars, the
 * variables panel and the status panels into line with it. Online, painting is done under the lock
 * of the online service, and supervision is told when the rungs in view change.
 */
#include "ladder/ui/FrmLadder.h"

#include "ladder/editing/LadderStatus.h"
#include "ladder/editing/OperandDialogs.h"
#include "ladder/editing/OperandEditing.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/layout/LadderRect.h"
#include "ladder/pou/LadderOnline.h"
#include "ladder/pou/POULadder.h"
#include "ladder/pou/RungCheck.h"
#include "ladder/ui/EditParam.h"
#include "ladder/ui/InPlaceEditorWidgets.h"
#include "ladder/ui/LadderArea.h"
#include "ladder/ui/PouVariablesPanel.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/pou/ControllerHost.h"
#include "model/services/InspectorHooks.h"
#include "model/settings/Settings.h"
#include "model/settings/Shortcuts.h"
#include "platform/Translate.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutexLocker>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>

namespace {

// The modifiers that tell commands apart. Other flags, such as the one Qt sets for the numeric
// pad, are masked off, so a pad key finds the same command as its twin.
constexpr Qt::KeyboardModifiers KeyModifiers = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

} // namespace

// The order matters: CreateEditParam comes after FArea exists, because the in-place editors are
// built on it, and the area's callbacks lead back into Repaint, which uses the scroll bars of the
// base window.
TFrmLadder::TFrmLadder(TPOULadder &pou, QWidget *parent)
    : TFrmPOU(pou, {400, 200, 50}, parent), FLadder(pou), FEditor(pou), FEditing(FEditor)
{
    setWindowTitle(pou.Name());
    auto *area = new TLadderArea(
        FEditor.Picture(), [this] { AreaResized(); }, this);
    area->Overlay = [this](QPainter &painter) { DrawOverlay(painter); };
    FArea = area;
    // Puts eventFilter in front of the area, which is how its keys, mouse and wheel reach this
    // window.
    FArea->installEventFilter(this);
    SetCodeArea(FArea);
    SbVertical->setPageStep(4);
    SbVertical->show();
    SbHorizontal->setPageStep(4);
    SbHorizontal->setMaximum(10);
    connect(SbVertical, &QScrollBar::valueChanged, this, &TFrmLadder::VerticalMoved);
    connect(SbHorizontal, &QScrollBar::valueChanged, this, &TFrmLadder::HorizontalMoved);
    connect(Panel1, &TPouVariablesPanel::CodeChanged, this, [this] { Repaint(); });
    FAutoScrollTimer = new QTimer(this);
    FAutoScrollTimer->setInterval(250);
    // Goes through Run, which also stops the timer once AutoScroll is off; until then the view
    // takes a step every 250 ms.
    connect(FAutoScrollTimer, &QTimer::timeout, this, [this] { Run([this] { FEditing.OnScrollTimer(); }); });
    CreateMenus();
    ShowEditMode();
    FSupervisionTimer = new QTimer(this);
    // With a zero interval and a single shot, the timer fires once when the event loop is next
    // free, so several starts in a row end in one PaintOnline.
    FSupervisionTimer->setSingleShot(true);
    FSupervisionTimer->setInterval(0);
    connect(FSupervisionTimer, &QTimer::timeout, this, &TFrmLadder::PaintOnline);
    FEditor.Context.Tags = &FTagValues;
    CreateEditParam();
}

// FEditing holds plain pointers to the operand control and the text editor factory, which this
// window owns. Clearing them first keeps FEditing from reaching a deleted object, whatever order
// the members are destroyed in.
TFrmLadder::~TFrmLadder()
{
    FEditing.Operand().SetControl(nullptr);
    FEditing.RungText().SetFactory(nullptr);
}

// Creates the operand editor and the label and comment editors as helpers of the code area, then
// hands them to FEditing. Each wrapper is made before it is passed on, because FEditing receives
// only a raw pointer and the unique_ptr here keeps ownership.
void TFrmLadder::CreateEditParam()
{
    EditParam = new TEditParam(FArea);
    EditParam->SetUseCancelBtn(false);
    TOperandEditing &operand = FEditing.Operand();
    operand.SetDialogs(OperandDialogs());
    EditParam->OnFilter = [this] { Run([this] { FEditing.Operand().EditFilter(); }); };
    EditParam->OnAddNew = [this] { Run([this] { FEditing.Operand().EditNewVariable(); }); };
    EditParam->OnKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) {
        // Before anything is typed Space browses the pins as on the code area:
        // a blank, even one made "_", never starts an operand.
        const QString typed = EditParam->Text();
        // A wholly selected text counts as untouched: with "Start" fully selected Space browses,
        // but with the caret behind "Start" the key goes on to EditParamKeyDown. Ctrl+Space goes
        // there too.
        if (key == Qt::Key_Space && !(modifiers & Qt::ControlModifier) &&
            (typed.isEmpty() || EditParam->Edit()->selectedText() == typed)) {
            BrowsePins();
            return true;
        }
        const bool consumed = FEditing.Operand().EditParamKeyDown(true, key, modifiers);
        if (consumed)
            Repaint();
        return consumed;
    };
    // The captured reference stands for the object returned by Operand(), not for the local name,
    // so these callbacks can still run after this method has ended.
    EditParam->OnKeyPress = [&operand](QChar &character) { return operand.EditParamKeyPress(character); };
    EditParam->OnKeyUp = [&operand](int, Qt::KeyboardModifiers modifiers) { operand.EditParamKeyUp(modifiers); };
    EditParam->SetMaxLength(255);
    EditParam->setAutoFillBackground(true);
    EditParam->setBackgroundRole(QPalette::Button);
    EditParam->setContextMenuPolicy(Qt::NoContextMenu);
    EditParam->hide();
    FOperandControl = std::make_unique<TOperandControl>(*EditParam, *FArea);
    operand.SetControl(FOperandControl.get());
    FRungTextEditors = std::make_unique<TRungTextEditorWidgets>(
        *FArea, FEditing.RungText(), [this](TRungTextAction action) { RungTextAction(action); });
    FEditing.RungText().SetFactory(FRungTextEditors.get());
}

// Carries out what a label or comment editor asks for when it ends. Running it through Run gives
// the repaint that shows the kept or restored text.
void TFrmLadder::RungTextAction(TRungTextAction action)
{
    Run([&] {
        TRungTextEditing &text = FEditing.RungText();
        switch (action) {
        case rtaEndLabel:
            text.EndLabel();
            break;
        case rtaCancelLabel:
            text.CancelLabel();
            break;
        case rtaEndComment:
            text.EndComment();
            break;
        case rtaNone:
            break;
        }
    });
}

// Fills the status panels from the cursor's position. BrowsePins passes true to step on, while
// Repaint passes false; otherwise each repaint would move to another pin. The size test covers a
// window without all three panels.
void TFrmLadder::ShowStatus(bool advance)
{
    const TLadderStatusTexts texts = RefreshStatusBar(FLadder, advance);
    if (SbPou.size() > 2) {
        SbPou[0]->setText(texts.Variable);
        SbPou[1]->setText(texts.Description);
        SbPou[2]->setText(texts.Mode);
    }
}

// Does nothing unless the cursor is on a function or function block, yet FixedKey still counts
// Space as consumed then.
void TFrmLadder::BrowsePins()
{
    if (const TLadderBlock *block = FLadder.Cursor.FLadderBlock;
        block && (block->Style() == lbsFunction || block->Style() == lbsFunctionBlock))
        ShowStatus(true);
}

void TFrmLadder::StartSupervisionTimer()
{
    FSupervisionTimer->start();
}

// Null stands for offline, also when there is no online service. Callers take the result both as
// the lock and as the value of Context.Online, so the two cannot disagree.
QRecursiveMutex *TFrmLadder::OnlinePaintLock() const
{
    const ILadderOnline *online = LadderOnline();
    return online ? online->PaintLock(FLadder) : nullptr;
}

// The lighter repaint for fresh values: it leaves the scroll bars, the variables panel and the
// status alone. The lock is handed to FEditor instead of being taken here. If the POU has gone
// offline since the timer started, a full Repaint redraws it without values.
void TFrmLadder::PaintOnline()
{
    QRecursiveMutex *paintLock = OnlinePaintLock();
    FEditor.Context.Online = paintLock != nullptr;
    if (!FEditor.Context.Online) {
        Repaint();
        return;
    }
    FEditor.PaintOnline(paintLock);
    FArea->update();
    RefreshOnlineView();
}

void TFrmLadder::Repaint()
{
    FVerticalBar.PixelHeight = FArea->height();
    {
        // Online, the operands' values are drawn too: read under the paint lock.
        QRecursiveMutex *paintLock = OnlinePaintLock();
        FEditor.Context.Online = paintLock != nullptr;
        // Given a null pointer QMutexLocker locks nothing, so offline painting takes the same
        // path. The block ends the lock before the widgets are updated, so supervision waits only
        // for the drawing.
        QMutexLocker lock(paintLock);
        FEditor.Paint();
    }
    ApplyScrollBars();
    RefreshVariablesControl();
    ShowStatus(false);
    FArea->update();
    RefreshOnlineView();
}

void TFrmLadder::RefreshOnlineView()
{
    // Online, supervision follows the rungs in view when they move or are
    // edited (programming online, an added element shows its value).
    const TRungsInView inView{FLadder.ReferenceRung(), FLadder.RlPosition, FLadder.WindowHeight, FLadder.Changes()};
    // Changes() is part of the comparison, so an edit counts as a new view even when the same
    // rungs stay at the same place.
    if (inView == FRungsInView || !FEditor.Context.Online)
        return;
    // Stored before the call: if the online service causes another repaint, that one finds an
    // equal view and stops instead of calling again.
    FRungsInView = inView;
    if (ILadderOnline *online = LadderOnline())
        online->RefreshOnlineView(FLadder);
}

// The common frame around a command. The rung count is compared before and after, so the inspector
// is refreshed for an added or removed rung but not for an edit within one. EditStateChanged comes
// last, when the picture and the timer already match the new state.
void TFrmLadder::Run(const std::function<void()> &command)
{
    const int rungs = FLadder.Rungs.Count();
    command();
    // The Properties page counts the rungs of the POU it shows.
    if (FLadder.Rungs.Count() != rungs)
        if (IInspector *inspector = Inspector())
            inspector->RefreshPouDisplay();
    Repaint();
    // start() on a running timer begins its interval anew. Without the isActive test, mouse moves
    // closer together than 250 ms would keep postponing the scroll step.
    if (FEditing.AutoScroll && !FAutoScrollTimer->isActive())
        FAutoScrollTimer->start();
    else if (!FEditing.AutoScroll)
        FAutoScrollTimer->stop();
    emit EditStateChanged();
}

void TFrmLadder::RunLadderCommand(const std::function<void(TLadderEditing &)> &operation)
{
    Run([&] { operation(FEditing); });
}

void TFrmLadder::AreaResized()
{
    FEditor.SetWindow(FArea->size(), 0);
    Repaint();
}

// Copies the editor's scroll state to the bars. Setting a range or value emits valueChanged, so
// FApplying is held meanwhile; without it VerticalMoved and HorizontalMoved would take the update
// for a user's scroll and repaint from within the repaint.
void TFrmLadder::ApplyScrollBars()
{
    const TLadderView &view = FEditor.View();
    FApplying = true;
    // The bar's value is the first row shown, so its end lies one page before Max: with Max 40 and
    // PageSize 10 it runs from 0 to 30. A page larger than Max gives 0 to 0.
    SbVertical->setRange(0, std::max(0, FVerticalBar.Max - FVerticalBar.PageSize));
    SbVertical->setPageStep(std::max(1, FVerticalBar.PageSize));
    SbVertical->setValue(FVerticalBar.Position);
    SbVertical->setVisible(view.VerticalBar);
    // The rungs scroll sideways with the cursor too: the bar shows where
    // they are, or its left arrow could not bring the left rail back.
    const int columns = FEditor.HScrollPos();
    // With HorizontalMax 10 and the rungs at column 14, the maximum becomes 14. Left at 10, Qt
    // would cut the value set next down to 10.
    SbHorizontal->setMaximum(std::max(view.HorizontalMax, columns));
    SbHorizontal->setValue(columns);
    SbHorizontal->setVisible(view.HorizontalBar);
    if (FEditor.Pou().Rungs.Count() == 0) {
        SbHorizontal->setValue(0);
        SbHorizontal->hide();
    }
    FApplying = false;
}

void TFrmLadder::VerticalMoved(int position)
{
    if (FApplying)
        return;
    // The POU moves its reference rung and asks for the repaint.
    FLadder.VerticalScroll(position);
    // An open operand editor follows its field.
    if (FLadder.FIsEditingParam)
        Run([this] { FEditing.Operand().EditCurrentBlock(false); });
}

// Moves the bar, not the POU: setValue keeps the position within the range, and its signal makes
// VerticalMoved do the scrolling.
void TFrmLadder::Wheel(int angleDelta)
{
    // A notch (120 eighths of a degree) scrolls three rows; finer wheels
    // add up until they make one.
    constexpr int Notch = 120;
    constexpr int RowsPerNotch = 3;
    FWheelDelta += angleDelta;
    // Three deltas of 50 add up to 150: one notch, so the value falls by 3 and 30 is kept for next
    // time. Division truncates toward zero, so three of -50 behave alike the other way, keeping
    // -30.
    const int notches = FWheelDelta / Notch;
    FWheelDelta -= notches * Notch;
    if (notches != 0)
        SbVertical->setValue(SbVertical->value() - notches * RowsPerNotch);
}

void TFrmLadder::HorizontalMoved(int position)
{
    if (FApplying)
        return;
    FEditor.SetHScrollPos(position);
    Repaint();
}

bool TFrmLadder::IsPageActive(TPouVariablesPage page) const
{
    return Panel1->IsActive(page);
}

void TFrmLadder::ShowVariables(TPouVariablesPage page)
{
    Panel1->Show(page);
}

void TFrmLadder::ShowFBVariables()
{
    Panel1->ShowFBInstances();
}

void TFrmLadder::ShowEditMode()
{
    if (SbPou.size() > 2)
        SbPou[2]->setText(EditModeText());
}

// Without a focused widget the casts all yield null and the answer is false, so the key is treated
// as one for the ladder.
bool TFrmLadder::KeysStayWithFocusedControl() const
{
    // Keys typed into the variable grids and their editors stay there.
    const QWidget *focus = QApplication::focusWidget();
    if (focus == FArea)
        return false;
    return qobject_cast<const QAbstractItemView *>(focus) || qobject_cast<const QLineEdit *>(focus) ||
           qobject_cast<const QComboBox *>(focus) || qobject_cast<const QTabBar *>(focus) ||
           qobject_cast<const QAbstractSpinBox *>(focus) || qobject_cast<const QTextEdit *>(focus) ||
           qobject_cast<const QPlainTextEdit *>(focus);
}

namespace {

// A modifier pressed alone starts a combination: it must not end the rung
// range that Shift+Down is growing.
bool ModifierAlone(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr ||
           key == Qt::Key_Meta;
}

} // namespace

// Handles a key for the ladder and tells whether it was consumed. An open operand editor is ended
// before the command is looked up and run, so the command works on the finished operand. A key
// without a command still passes through Run and repaints.
bool TFrmLadder::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (KeysStayWithFocusedControl() || ModifierAlone(key))
        return false;
    modifiers &= KeyModifiers;
    FLadder.FRungPartSelection = rpsLadder;
    FEditing.Operand().EndEditParam();
    const bool shift = modifiers & Qt::ShiftModifier;
    // The selection survives the keys that work on it or extend it: Ctrl combinations such as
    // Ctrl+C, Delete, and Shift with Up or Down. Others, such as a plain Right, first reduce it to
    // the current rung.
    if (!(modifiers & Qt::ControlModifier) && key != Qt::Key_Delete &&
        !(shift && (key == Qt::Key_Up || key == Qt::Key_Down))) {
        FEditing.ResetRungsSelection(true);
        FEditing.ResetSelection(FLadder.CurrentRung());
    }
    const TLadderKey command = KeyCommand(key, modifiers);
    Run([&] {
        if (command.Command)
            command.Command();
    });
    return command.Consumed;
}

// Finds the command without running it, which ShortcutOverride relies on: it looks only at
// Consumed and drops the rest. Keep side effects inside the returned functions. Fixed keys win
// over configured shortcuts, but one without a command, such as C without Ctrl, can still match a
// shortcut.
TFrmLadder::TLadderKey TFrmLadder::KeyCommand(int key, Qt::KeyboardModifiers modifiers)
{
    TLadderKey fixed = FixedKey(key, modifiers);
    return fixed.Command ? fixed : ShortcutKey(key, modifiers);
}

// An entry without a Command means that the key has no fixed meaning with these modifiers and
// leaves it to ShortcutKey.
TFrmLadder::TLadderKey TFrmLadder::FixedKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const auto consumed = [](std::function<void()> command) { return TLadderKey{std::move(command), true}; };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return consumed([this] {
            FLadder.IndexEditParam = -1;
            FEditing.FCurrentConnector = nullptr;
            FEditing.Operand().EditCurrentBlock(true);
        });
    case Qt::Key_Escape:
        return consumed([this] { FEditing.EscapeKey(); });
    case Qt::Key_Space:
        return consumed([this] { BrowsePins(); });
    case Qt::Key_PageUp:
        return consumed([this] { FEditing.MovePreviousRung(); });
    case Qt::Key_PageDown:
        return consumed([this] { FEditing.MoveNextRung(); });
    case Qt::Key_Home:
        // The test for Ctrl sits inside the command, so plain Home is consumed without effect and
        // cannot serve as a configured shortcut. End works the same way.
        return consumed([this, ctrl] {
            if (ctrl)
                PositionAtRung(0);
        });
    case Qt::Key_End:
        return consumed([this, ctrl] {
            if (ctrl)
                PositionAtRung(FLadder.Rungs.Count() - 1);
        });
    case Qt::Key_Left:
        return consumed([this] { FEditing.MoveLeft(); });
    case Qt::Key_Right:
        return consumed([this] { FEditing.MoveRight(); });
    case Qt::Key_Up:
        return consumed([this, shift] { shift ? FEditing.SelectAndMoveUp() : FEditing.MoveUp(); });
    case Qt::Key_Down:
        return consumed([this, shift] { shift ? FEditing.SelectAndMoveDown() : FEditing.MoveDown(); });
    case Qt::Key_Insert:
        // Runs but is reported as not consumed, so ShortcutOverride does not claim Insert and the
        // key press travels on after the mode has changed.
        return {[this] {
                    SetLadderEditMode(LadderEditMode() == lemInsert ? lemOveright : lemInsert);
                    ShowEditMode();
                },
                false};
    case Qt::Key_Delete:
        return consumed([this, shift] { shift ? FEditing.DeleteRungWithQuestion() : FEditing.DeleteSelection(); });
    case Qt::Key_C:
        return ctrl ? consumed([this] { FEditing.ClipboardCopy(true); }) : TLadderKey{};
    case Qt::Key_V:
        return ctrl ? consumed([this] { FEditing.ClipboardPaste(); }) : TLadderKey{};
    case Qt::Key_O:
        return ctrl ? consumed([this] { FLadder.SearchOutput(); }) : TLadderKey{};
    case Qt::Key_F1:
        return consumed([this] { FEditing.Help(); });
    case Qt::Key_F2:
    case Qt::Key_F3:
        return alt ? consumed([this, key] { ForceKey(key); }) : TLadderKey{};
    case Qt::Key_F4:
        // Window managers take Alt+F4 to close the window: Ctrl+Shift+F4
        // releases the forces as well.
        return alt || (ctrl && shift) ? consumed([this] { ForceKey(Qt::Key_F4); }) : TLadderKey{};
    case Qt::Key_F10:
        return consumed([this] { GotoCurrentVariableDeclaration(); });
    case Qt::Key_F11:
        return consumed([this] {
            // The setting and the painting context each hold the flag, so both are changed; the
            // repaint in Run then shows the grid or removes it.
            Settings().ide.ladderGrid = !Settings().ide.ladderGrid;
            FEditor.Context.Grid = Settings().ide.ladderGrid;
        });
    default:
        return {};
    }
}

// Looks the key up among the configurable shortcuts. The table is built anew on each call, so a
// changed shortcut works from the next key on. Rows are tried from the top: if two actions share a
// key, the upper one runs.
TFrmLadder::TLadderKey TFrmLadder::ShortcutKey(int key, Qt::KeyboardModifiers modifiers)
{
    const auto &keys = Shortcuts().ladder;
    const std::pair<const TShortcutKey *, std::function<void()>> table[] = {
        {&keys.contacts, [this] { PopupAtCursor(FContactMenu); }},
        {&keys.coils, [this] { PopupAtCursor(FCoilMenu); }},
        {&keys.opened_contact, [this] { FEditing.NewContact(csOpenContact); }},
        {&keys.closed_contact, [this] { FEditing.NewContact(csClosedContact); }},
        {&keys.block, [this] { FEditing.NewBlock(); }},
        {&keys.coil, [this] { FEditing.NewCoil(csCoil); }},
        {&keys.jump, [this] { FEditing.NewJump(); }},
        {&keys.call, [this] { FEditing.NewCall(); }},
        {&keys.open_branch, [this] { FEditing.OpenParallel(); }},
        {&keys.close_branch, [this] { FEditing.CloseParallel(FEditing.DetermineCloserAvailableToClose()); }},
        {&keys.add_next_rung, [this] { FEditing.NewRung(arpNext); }},
        {&keys.add_previous_rung, [this] { FEditing.NewRung(arpPrevious); }},
        {&keys.comment, [this] { FEditing.RungText().BeginComment(); }},
        {&keys.label, [this] { FEditing.RungText().BeginLabel(); }},
        {&keys.reopen_branch, [this] { FEditing.ReopenParallel(); }},
        {&keys.check_rung,
         [this] {
             if (const TRung *rung = FLadder.CurrentRung())
                 CheckRung(FLadder, *rung);
         }},
    };
    for (const auto &[shortcut, action] : table)
        if (shortcut->Matches(key, modifiers))
            return {action, true};
    return {};
}

// Ignored unless the controller is online. F2 forces the operand to true and F3 to false, while F4
// releases the forces without looking at the operand.
void TFrmLadder::ForceKey(int key)
{
    ILadderOnline *online = LadderOnline();
    if (!online || !FLadder.Controller() || !FLadder.Controller()->IsOnline())
        return;
    if (key == Qt::Key_F4)
        online->ResetAllForces(FLadder);
    else
        online->ForceBoolean(FLadder, ForcedOperand(FLadder), key == Qt::Key_F2);
}

// The range test also covers an empty POU, where Ctrl+Home asks for rung 0 and Ctrl+End for rung
// -1.
void TFrmLadder::PositionAtRung(int index)
{
    if (index >= 0 && index < FLadder.Rungs.Count())
        FLadder.Position(FLadder.Rungs.Items(index), nullptr);
}

void TFrmLadder::SetZoom(int zoom)
{
    FEditing.SetZoom(zoom);
    Repaint();
}

void TFrmLadder::EndEditing()
{
    TFrmPOU::EndEditing();
    Run([this] { FEditing.EndOpenEditors(); });
}

// Ends the operand editor alone and, unlike EndEditing, does not add the repaint and the signal of
// Run.
void TFrmLadder::EndEditParam()
{
    FEditing.Operand().EndEditParam();
}

void TFrmLadder::GotoCurrentVariableDeclaration()
{
    const TLadderBlock *block = FLadder.Cursor.FLadderBlock;
    if (!FLadder.CurrentRung() || !block)
        return;
    QString name;
    // A simple block carries its variable itself. For others the name comes from the current
    // connector and stays empty when there is none.
    if (const auto *simple = dynamic_cast<const TLadderSimpleBlock *>(block))
        name = simple->Variable;
    else if (FEditing.FCurrentConnector)
        name = FEditing.FCurrentConnector->FVarName;
    // Only the variable in front of a member or an index has a declaration: "Motor.Speed" gives
    // "MOTOR" and "Table[3]" gives "TABLE". A direct address such as "%MX1.2" contains a dot as
    // well but has to stay whole, hence the test for the percent sign.
    if (!name.contains(QLatin1Char('%')) && (name.contains(QLatin1Char('.')) || name.contains(QLatin1Char('['))))
        name = name.toUpper().section(QRegularExpression(QStringLiteral("[.\\[]")), 0, 0);
    FLadder.GotoDeclaration(name);
}

void TFrmLadder::showEvent(QShowEvent *event)
{
    TFrmPOU::showEvent(event);
    // The code area takes the keyboard when the page shows.
    FArea->setFocus();
}

void TFrmLadder::changeEvent(QEvent *event)
{
    // The status panels' texts (the edit mode) and the right-click menus
    // follow a language switch.
    if (event->type() == QEvent::LanguageChange && PopupMenu2) {
        ShowStatus(false);
        CreateMenus();
    }
    TFrmPOU::changeEvent(event);
}

void TFrmLadder::closeEvent(QCloseEvent *event)
{
    // An open comment is kept.
    FEditing.RungText().EndComment();
    // Closing the page frees the window: the POU must not keep it, nor the
    // window's timers reach the POU until then.
    FLadder.EditorClosed(*this);
    FAutoScrollTimer->stop();
    FSupervisionTimer->stop();
    TFrmPOU::closeEvent(event);
}

// Returning true keeps the event from the area. Mouse and wheel events end here, a key press only
// if its command was consumed, and Leave goes on to the base class.
bool TFrmLadder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FArea) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            return ShortcutOverride(static_cast<QKeyEvent *>(event));
        case QEvent::KeyPress:
            // Only keys typed in the code area: the variable grids keep theirs.
            return KeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonDblClick:
            MouseEvent(event);
            return true;
        case QEvent::Wheel:
            Wheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
            return true;
        case QEvent::Leave:
            FArea->unsetCursor();
            break;
        default:
            break;
        }
    }
    return TFrmPOU::eventFilter(watched, event);
}

// The code area claims its keys before the main window's shortcuts see
// them, so that a key the editor consumes fires no action (Ctrl+O stays in
// the editor). It only claims them here: the command runs on the key press
// that follows, since a command that opens an in-place editor moves the
// focus, and the key press would land in that editor as its first
// character.
bool TFrmLadder::ShortcutOverride(QKeyEvent *key)
{
    if (KeysStayWithFocusedControl() || ModifierAlone(key->key()) ||
        !KeyCommand(key->key(), key->modifiers() & KeyModifiers).Consumed)
        return false;
    key->accept();
    return true;
}

bool TFrmLadder::KeyPress(QKeyEvent *key)
{
    return FormKeyDown(key->key(), key->modifiers());
}

// Translates mouse events on the code area, in its own coordinates, into editing operations.
// Watching is read once at the start, so one event is handled in one mode even if a command in
// between changes the state.
void TFrmLadder::MouseEvent(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint p = mouse->position().toPoint();
    const bool watching = Watching();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        FArea->setFocus();
        if (mouse->button() == Qt::RightButton) {
            // Selects what lies under the pointer before PreparePopup is called, so that the menu
            // is prepared for that place and not for the old cursor.
            Run([&] { FEditing.SelectByPosition(p.x(), p.y()); });
            QMenu *menu = PreparePopup();
            // While watching, only PopupMenu3 may open; another menu is prepared but not shown.
            if (!watching || menu == PopupMenu3)
                menu->popup(FArea->mapToGlobal(p));
            return;
        }
        Run([&] { FEditing.MouseDown(p.x(), p.y(), mouse->button()); });
        // Comes after MouseDown, which handles the click first, so the jump goes by the cursor as
        // the click left it.
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::AltModifier))
            GotoCurrentVariableDeclaration();
        return;
    case QEvent::MouseButtonRelease:
        // A right press never reached MouseDown, so its release must not reach MouseUp.
        if (mouse->button() != Qt::RightButton)
            Run([&] { FEditing.MouseUp(p.x(), p.y()); });
        return;
    case QEvent::MouseMove: {
        const TLadderLayout &layout = FEditor.Layout();
        // The strip left of the power rail. With InitialPowerx 40 and Stepx 20 it covers x from 11
        // to 39, as both limits are exclusive. It decides only the cursor's shape.
        const bool margin =
            p.x() < layout.InitialPowerx && p.x() > layout.Metrics().Stepx / 2 && p.y() > 0 && p.y() < FArea->height();
        if (margin)
            FArea->setCursor(Qt::SizeVerCursor);
        else
            FArea->unsetCursor();
        // Moves without a pressed button skip Run, which would otherwise repaint the ladder for
        // each of them.
        if (FEditing.FIsClicked)
            Run([&] { FEditing.MouseMove(p.x(), p.y()); });
        return;
    }
    case QEvent::MouseButtonDblClick:
        // While watching, a double-click with any button sets a value in place of opening an
        // editor, and the selection is then reduced to the current rung.
        if (watching) {
            Run([&] {
                SetValueCommand();
                FEditing.ResetSelection(FLadder.CurrentRung());
                FEditing.ResetClicked();
            });
            return;
        }
        if (mouse->button() == Qt::LeftButton)
            Run([this] { DoubleClick(); });
        return;
    default:
        return;
    }
}

// Online without programming online. The ladder is then only observed, so MouseEvent withholds the
// editing menus and the double-click editors. Without a controller the answer is false.
bool TFrmLadder::Watching() const
{
    const IControllerHost *controller = FLadder.Controller();
    return controller && controller->IsOnline() && !controller->IsProgrammingOnline();
}

// Takes no position, so FRungPartSelection must already tell which part of the rung is meant. A
// value other than label or comment opens the operand editor.
void TFrmLadder::DoubleClick()
{
    switch (FLadder.FRungPartSelection) {
    case rpsLabel:
        FEditing.RungText().BeginLabel();
        break;
    case rpsComment:
        FEditing.RungText().BeginComment();
        break;
    default:
        FEditing.Operand().EditCurrentBlock(true);
        break;
    }
}

// Draws what exists only during a drag: the line to a branch's possible end, and the selection
// frame. It reads the state of FEditing and changes nothing, so it can run at every paint of the
// area.
void TFrmLadder::DrawOverlay(QPainter &painter)
{
    const TParallelDrag &drag = FEditing.ParallelDrag();
    if (drag.Active() && FEditing.FIsClicked) {
        const TRungGeometry &geometry = FEditor.Geometry(FEditor.Pou().CurrentRung());
        if (const TLadderBlock *end = drag.Target()) {
            const QRect &wire = geometry.ConnectionRect(end);
            // The dot marks the right end of the target's wire at half its height: a wire at y 100
            // with height 10 puts it at 105. Without a target only the dotted line is drawn.
            const QPoint point(RightEdge(wire), wire.y() + wire.height() / 2);
            painter.setPen(Qt::red);
            painter.setBrush(Qt::red);
            painter.drawEllipse(point, 5, 5);
        }
        painter.setPen(QPen(FEditor.Context.Colors.Rung, 1, Qt::DotLine));
        painter.drawLine(geometry.DrawRect(drag.Node()).center(), FEditing.DragPoint);
    }
    const QRect selection = FEditing.SelectionRectangle();
    if (!selection.isNull()) {
        painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
        // The red brush set for the target dot may still be active and would fill the frame,
        // hiding the rungs under it.
        painter.setBrush(Qt::NoBrush);
        // Dragging up or to the left gives a rectangle with negative width or height; normalized()
        // swaps its corners so that the frame is drawn the same way for each direction.
        painter.drawRect(selection.normalized());
    }
}
