/*
 * Runs an in-place operand edit from opening to commit. EditCurrentBlock asks CurrentField for the
 * field's rectangle and stored text and places the control there; a commit key goes to Commit,
 * which writes the text into the block, and for a box MoveOn then steps to another pin and opens
 * the editor again. Pou().IndexEditParam and FEditing.FCurrentConnector together say which pin is
 * edited, an index below 0 meaning a function block's instance name. Each opening restarts
 * FTimeoutEndEditParam, and keys and closes that come too soon after it are ignored.
 */
#include "ladder/editing/OperandEditing.h"

#include "ladder/editing/CorrectParam.h"
#include "ladder/editing/LadderClock.h"
#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/layout/LadderRect.h"
#include "ladder/pou/POULadder.h"
#include "model/iec/Identifier.h"
#include "model/library/AvailableBlock.h"
#include "model/pou/ControllerHost.h"
#include "platform/Translate.h"

namespace {

// The guard of the click or key that opened the editor.
constexpr qint64 OpeningGuard = 100;

bool IsInput(const TLadderConnector *connector)
{
    return connector && connector->FParamDirection == dirIn;
}

bool IsOutput(const TLadderConnector *connector)
{
    return connector && connector->FParamDirection == dirOut;
}

// The first connector of that direction after `from` (exclusive), or -1.
int NextOf(const TLadderComplexBlock &box, TIECDirection direction, int from)
{
    // Passing -1 searches from pin 0; the clamp keeps a lower `from` from giving a negative index.
    for (int i = std::max(from + 1, 0); i < box.Connectors.Count(); ++i)
        if (box.Connectors.Items(i)->FParamDirection == direction)
            return i;
    return -1;
}

// The nearest connector of that direction before `from`, or -1.
int PreviousOf(const TLadderComplexBlock &box, TIECDirection direction, int from)
{
    // The clamp accepts an index past the last pin, which GoToNextConnector can leave behind.
    for (int i = std::min(from, box.Connectors.Count()) - 1; i >= 0; --i)
        if (box.Connectors.Items(i)->FParamDirection == direction)
            return i;
    return -1;
}

bool IsCommitKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up ||
           key == Qt::Key_Down;
}

} // namespace

TOperandEditing::TOperandEditing(TLadderEditing &editing) : FEditing(editing)
{
}

TPOULadder &TOperandEditing::Pou() const
{
    return FEditing.Pou();
}

// --- pin order ---

TLadderConnector *TOperandEditing::GoToFirstConnector(const TLadderComplexBlock &box)
{
    int index = NextOf(box, dirIn, -1);
    // A box with outputs but no inputs starts at pin 0; a box without pins gets -1 and a null
    // connector.
    if (index < 0)
        index = box.Connectors.Count() > 0 ? 0 : -1;
    Pou().IndexEditParam = index;
    FEditing.FCurrentConnector = index >= 0 ? box.Connectors.Items(index) : nullptr;
    return FEditing.FCurrentConnector;
}

TLadderConnector *TOperandEditing::GoToNextConnector(const TLadderComplexBlock &box)
{
    // A reference, so the assignments below move the POU's own edit index.
    int &index = Pou().IndexEditParam;
    TLadderConnector *current = FEditing.FCurrentConnector;
    int next = -1;
    // The connector is null while an instance name is edited; the index is then -1 and the search
    // finds the first input.
    if (!current || IsInput(current)) {
        next = NextOf(box, dirIn, index);
        // The outputs are searched from the start, not from the current index, because one may
        // stand before the last input: with pins in, out, in, pin 2 is followed by pin 1.
        if (next < 0)
            next = NextOf(box, dirOut, -1);
    } else if (IsOutput(current))
        next = NextOf(box, dirOut, index);
    // Past the last output there is no pin to edit. When that output was also the last connector,
    // the index now equals the count, and CurrentField answers that by returning to the first
    // connector.
    if (next < 0) {
        ++index;
        FEditing.FCurrentConnector = nullptr;
        return nullptr;
    }
    index = next;
    FEditing.FCurrentConnector = box.Connectors.Items(next);
    return FEditing.FCurrentConnector;
}

TLadderConnector *TOperandEditing::GoToPreviousConnector(const TLadderComplexBlock &box)
{
    int &index = Pou().IndexEditParam;
    TLadderConnector *current = FEditing.FCurrentConnector;
    int previous = -1;
    if (IsInput(current))
        previous = PreviousOf(box, dirIn, index);
    else if (IsOutput(current))
        previous = PreviousOf(box, dirOut, index);
    // From the first output the walk goes back to the nearest input before it: with pins in, in,
    // out, pin 2 leads to pin 1. If none is found, the index becomes -1 and MoveOn closes the
    // editor.
    if (previous < 0)
        previous = PreviousOf(box, dirIn, index);
    index = previous;
    FEditing.FCurrentConnector = previous >= 0 ? box.Connectors.Items(previous) : nullptr;
    return FEditing.FCurrentConnector;
}

// --- opening, placing, closing ---

void TOperandEditing::StartCurrentEditBlock()
{
    // With -1 a function block opens on its instance name, while CurrentField replaces it by the
    // first connector for a function.
    Pou().IndexEditParam = -1;
    FEditing.FCurrentConnector = nullptr;
    EditCurrentBlock(true);
}

// Besides reading the field, this repairs an index that does not fit the box and sets
// FCurrentConnector to match. The geometry comes from the last layout, so EditCurrentBlock lays
// out before calling it.
bool TOperandEditing::CurrentField(TLadderBlock &block, QRect &rect, QString &text)
{
    TPOULadder &pou = Pou();
    const TRungGeometry &geometry = FEditing.Editor().Geometry(pou.CurrentRung());
    switch (block.Style()) {
    case lbsContact:
    case lbsCoil:
        rect = geometry.OperandRect(&block);
        text = static_cast<TLadderSimpleBlock &>(block).Variable;
        return true;
    case lbsJump:
        rect = geometry.OperandRect(&block);
        text = static_cast<TLadderJump &>(block).FLabelName;
        return true;
    case lbsCall:
        rect = geometry.OperandRect(&block);
        text = static_cast<TLadderCall &>(block).FPouName;
        return true;
    case lbsFunction:
    case lbsFunctionBlock:
        break;
    default:
        return false;
    }
    auto &box = static_cast<TLadderComplexBlock &>(block);
    const bool isFB = block.Style() == lbsFunctionBlock;
    const int count = box.Connectors.Count();
    // A box without pins has no operand: only an instance name to edit.
    if (count == 0) {
        pou.IndexEditParam = -1;
        FEditing.FCurrentConnector = nullptr;
        // A function has no instance name to fall back on, so without pins it cannot be edited.
        if (!isFB)
            return false;
    } else if ((!isFB && pou.IndexEditParam < 0) || pou.IndexEditParam >= count)
        GoToFirstConnector(box);
    pou.FLastBlockCommentIndex = pou.IndexEditParam;
    if (isFB && pou.IndexEditParam < 0) {
        const int h = FEditing.Editor().Layout().Text().TextHeight(QStringLiteral("P"),
                                                                   FEditing.Editor().Layout().Metrics().Font());
        const int editorHeight = FControl ? FControl->EditorHeight() : h;
        const QRect &r = geometry.DrawRect(&block);
        // The top lies one text row and a pixel above the box, and a control taller than the text
        // reaches down into it. With h 12, editor height 18 and the box at y 100, the field runs
        // from 87 to 105.
        rect = Edges(r.x(), r.y() - h - 1, RightEdge(r), r.y() + editorHeight - h - 1);
        text = static_cast<TLadderFunctionBlock &>(block).InstanceName;
        return true;
    }
    TLadderConnector *connector = box.Connectors.Items(pou.IndexEditParam);
    FEditing.FCurrentConnector = connector;
    rect = geometry.PinRect(&block, pou.IndexEditParam);
    // An input's editor moves left by the width of its buttons; an output's stays at the pin.
    if (connector->FParamDirection == dirIn && FControl)
        rect.translate(-FControl->ButtonsWidth(), 0);
    text = connector->FVarName;
    return true;
}

void TOperandEditing::EditCurrentBlock(bool refreshText)
{
    // Operands are not edited while the ladder is supervised, and without a control there is
    // nothing to place.
    if (FEditing.IsInSupervision() || !FControl)
        return;
    // Both guards restart here, also when the editor just moves on to the next pin. The
    // double-click tick is the one the label and comment editors test.
    FTimeoutEndEditParam = LadderTicks();
    FEditing.FTimeoutDblClick = FTimeoutEndEditParam;
    TLadderBlock *block = Pou().CurrentRung() ? Pou().Cursor.FLadderBlock : nullptr;
    if (!block)
        return;
    // The fields' rectangles are those of the view's layout.
    FEditing.Editor().LayOut();
    QRect rect;
    QString text;
    if (!CurrentField(*block, rect, text))
        return;
    // Once the rungs have scrolled, the first rectangle is out of date, so the field is read
    // again. If nothing moved, that rectangle is kept.
    if (rect.x() < 0 && ScrollFieldIntoView(rect.x()) && !CurrentField(*block, rect, text))
        return;
    // Without a refresh the control moves but keeps what has been typed so far.
    if (refreshText)
        FControl->SetText(text);
    PositionEditParam(rect);
}

bool TOperandEditing::ScrollFieldIntoView(int left)
{
    TLadderEditor &editor = FEditing.Editor();
    const int stepx = editor.Layout().Metrics().Stepx;
    const int before = editor.HScrollPos();
    // The division rounds up to whole columns. With stepx 40 and left -50, (39 + 50) / 40 gives 2,
    // so the view moves back two columns.
    editor.SetHScrollPos(before - (stepx - 1 - left) / stepx);
    editor.LayOut();
    // SetHScrollPos stops at column 0, so a view already there reports that nothing moved.
    return editor.HScrollPos() != before;
}

void TOperandEditing::PositionEditParam(const QRect &rect)
{
    if (!FControl)
        return;
    TLadderEditor &editor = FEditing.Editor();
    FControl->SetFontPointSize(editor.Layout().Metrics().FontSize);
    const int top = editor.Layout().Initialy;
    const int bottom = editor.Window().height();
    // Both limits are exclusive: a field whose top is exactly at Initialy or at the window's
    // height is hidden.
    if (rect.y() > top && rect.y() < bottom) {
        // The editor gets four pixels more than the field, all of them at the top.
        FEditRect = QRect(rect.x(), rect.y() - 4, rect.width(), rect.height() + 4);
        FControl->SetBounds(FEditRect);
        FControl->ShowFocused();
        Pou().FIsEditingParam = true;
    } else {
        // The rectangle is still recorded for EditRect and for the next scroll calculation.
        // FIsEditingParam is left as it is, so an edit scrolled out of view can still be committed
        // by CommitAndEnd.
        FEditRect = rect;
        FControl->SetBounds(FEditRect);
        FControl->Hide();
    }
}

void TOperandEditing::EndEditParam()
{
    // A close that comes too early changes nothing, so the editor stays open and FIsEditingParam
    // stays set.
    if (LadderTicks() - FTimeoutEndEditParam <= OpeningGuard)
        return;
    if (FControl)
        FControl->Hide();
    Pou().FIsEditingParam = false;
}

void TOperandEditing::CommitAndEnd()
{
    if (!Pou().FIsEditingParam)
        return;
    // No click of this moment opened the editor: the opening guard that
    // protects such a click does not apply.
    const auto liftGuard = [this] { FTimeoutEndEditParam = LadderTicks() - OpeningGuard - 1; };
    // Setting the start back by 101 ms is needed because EndEditParam still refuses at exactly
    // 100. Commit closes through EndEditParam, so the guard has to be lifted first.
    liftGuard();
    // Passing false for fromEditor makes MoveOn close the editor instead of opening the next pin.
    if (FControl && Pou().Cursor.FLadderBlock)
        Commit(false, Qt::Key_Return);
    // A refused instance name opens the editor again on the stored name.
    liftGuard();
    EndEditParam();
}

// --- keys ---

bool TOperandEditing::EditParamKeyDown(bool fromEditor, int key, Qt::KeyboardModifiers modifiers)
{
    // Recorded before the guard can return, because EditParamKeyPress needs the Ctrl state even
    // when the key itself is ignored.
    if (modifiers & Qt::ControlModifier)
        FCtrlDown = true;
    if (LadderTicks() - FTimeoutEndEditParam < OpeningGuard || !Pou().Cursor.FLadderBlock || !FControl)
        return false;
    if (IsCommitKey(key))
        return Commit(fromEditor, key);
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Escape:
        // Escape closes without a commit, so the block keeps its stored text.
        EndEditParam();
        return true;
    case Qt::Key_Space:
        // A plain blank is not consumed here; it is left for EditParamKeyPress to judge as a
        // character.
        if (!ctrl)
            return false;
        EditFilter();
        return true;
    case Qt::Key_I:
        if (!ctrl)
            return false;
        EditNewVariable();
        return true;
    case Qt::Key_F10: {
        // The name is taken before the editor closes. It is used for the jump to the declaration
        // but not stored in the block.
        const QString name = FControl->Text();
        EndEditParam();
        Pou().GotoDeclaration(name);
        return true;
    }
    default:
        return false;
    }
}

bool TOperandEditing::EditParamKeyPress(QChar &character) const
{
    if (character == QLatin1Char('\r') || character == QLatin1Char('\n'))
        return false;
    if (character != QLatin1Char(' '))
        return true;
    // Ctrl+Space asks for the variable filter, so its blank must not end up in the text.
    if (FCtrlDown)
        return false;
    // Lower case makes the prefix test ignore case, and the prefix may stand anywhere in the text.
    const QString text = FControl ? FControl->Text().toLower() : QString();
    // Blanks belong inside STRING and date-and-time literals.
    for (const char *prefix : {"string#", "date_time#", "date_and_time#", "dt#"})
        if (text.contains(QLatin1String(prefix)))
            return true;
    // Identifiers hold no blanks, so typing "my var" gives "my_var".
    character = QLatin1Char('_');
    return true;
}

void TOperandEditing::EditParamKeyUp(Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier))
        FCtrlDown = false;
}

// --- commits ---

QString TOperandEditing::Corrected(const QString &text) const
{
    const IControllerHost *controller = Pou().Controller();
    // Without a controller, CorrectParam is given configuration 1.
    return CorrectParam(text, controller ? controller->BuildConfiguration() : 1);
}

// Block positions are dropped if the layout's width refresh returns true; the repaint is asked for
// in either case.
void TOperandEditing::RefreshBlockWidth(TLadderBlock &block)
{
    if (FEditing.Editor().Layout().RefreshBlockWidth(block))
        if (TRung *rung = Pou().CurrentRung())
            rung->InvalidateBlocksPositions();
    Pou().Repaint();
}

// Needs a control and a block under the cursor, which both callers check first. Contacts, coils,
// jumps and calls have one field, so their edit ends here, while a box goes on through MoveOn.
bool TOperandEditing::Commit(bool fromEditor, int key)
{
    TPOULadder &pou = Pou();
    TLadderBlock &block = *pou.Cursor.FLadderBlock;
    pou.SetModified(true);
    QString text = FControl->Text();
    // Direct addresses are written in upper case, so "%ix0.0" becomes "%IX0.0", in the control as
    // well as in the block.
    if (text.startsWith(QLatin1Char('%'))) {
        text = text.toUpper();
        FControl->SetText(text);
    }
    switch (block.Style()) {
    case lbsContact:
    case lbsCoil:
        static_cast<TLadderSimpleBlock &>(block).Variable = Corrected(text);
        break;
    case lbsJump:
        // Label and POU names are stored as typed; Corrected is applied to variable operands.
        static_cast<TLadderJump &>(block).FLabelName = text;
        break;
    case lbsCall:
        static_cast<TLadderCall &>(block).FPouName = text;
        break;
    case lbsFunction:
    case lbsFunctionBlock: {
        auto &box = static_cast<TLadderComplexBlock &>(block);
        if (block.Style() == lbsFunctionBlock && pou.IndexEditParam < 0) {
            // After a refusal the editor is loaded with the stored name again, and the key still
            // counts as consumed.
            if (!CommitInstanceName(static_cast<TLadderFunctionBlock &>(box), text)) {
                EditCurrentBlock(true);
                return true;
            }
        } else
            StoreConnectorOperand(box, text);
        // The width comes first, because MoveOn lays out again and places the editor by the new
        // pin positions.
        RefreshBlockWidth(block);
        MoveOn(fromEditor, key, box);
        return true;
    }
    default:
        return true;
    }
    FControl->Hide();
    RefreshBlockWidth(block);
    EndEditParam();
    return true;
}

void TOperandEditing::StoreConnectorOperand(TLadderComplexBlock &box, const QString &text)
{
    int &index = Pou().IndexEditParam;
    // The corrected index is written back to the POU, so MoveOn continues from pin 0. An index
    // past the last pin stores nothing.
    if (index < 0)
        index = 0;
    if (index < box.Connectors.Count())
        box.Connectors.Items(index)->FVarName = Corrected(text);
}

// The box is changed after all checks have passed, so a refusal leaves both the box and its
// declaration as they were.
bool TOperandEditing::CommitInstanceName(TLadderFunctionBlock &box, const QString &text)
{
    TPOULadder &pou = Pou();
    const auto refuse = [&](const QString &message) {
        pou.Log(message);
        return false;
    };
    if (!IsValidIdentifier(text))
        return refuse(_("Invalid name"));
    TIECFunctionBlockInstances *instances = pou.FBInstances();
    if (!instances)
        return refuse(_("Can't use FBs here."));
    // The clash checks need the block's type; a box without one takes any valid identifier.
    if (box.Block) {
        // The box's own instance: by its GUID, else by type and name.
        TIECFunctionBlockInstance *own = box.Guid.isEmpty() ? nullptr : instances->Find(box.Guid);
        if (!own)
            own = instances->Find(box.Block->Name, box.InstanceName);
        // Another declaration of that name, whatever its index: two boxes
        // of different GUIDs would declare the same instance twice.
        const TIECFunctionBlockInstance *named = instances->Find(QString(), text);
        // Finding the box's own declaration is no clash, so committing an unchanged name succeeds.
        if (named && named != own)
            return refuse(_("This instance name is already used."));
        if (pou.LocalVariables() && pou.LocalVariables()->FindVariable(text))
            return refuse(_("This name is already used by a local variable"));
        if (pou.Parameters() && pou.Parameters()->FindVariable(text))
            return refuse(_("This name is already used by a parameter variable"));
        // The declaration is renamed together with the box; otherwise the two would no longer
        // agree on the name.
        if (own) {
            own->SetName(text);
            pou.ShowFBVariables();
        }
    }
    box.InstanceName = text;
    return true;
}

void TOperandEditing::MoveOn(bool fromEditor, int key, const TLadderComplexBlock &box)
{
    // A commit from a mouse press or a dialog ends the edit; walking on to another pin is for keys
    // typed in the editor.
    if (!fromEditor) {
        EndEditParam();
        return;
    }
    // Up goes back a pin, and the other commit keys, Tab, Enter and Down, go forward.
    const TLadderConnector *connector = key == Qt::Key_Up ? GoToPreviousConnector(box) : GoToNextConnector(box);
    if (!connector) {
        EndEditParam();
        return;
    }
    // Scrolling comes before the editor is placed again, since the calculation compares the new
    // pin with the old FEditRect.
    DetermineNewScrollPositionByEditParam(box);
    EditCurrentBlock(true);
}

void TOperandEditing::DetermineNewScrollPositionByEditParam(const TLadderComplexBlock &box)
{
    const TLadderConnector *connector = FEditing.FCurrentConnector;
    TPOULadder &pou = Pou();
    TLadderEditor &editor = FEditing.Editor();
    if (!connector || !pou.Editor())
        return;
    editor.LayOut();
    const QRect p = editor.Geometry(pou.CurrentRung()).PinRect(&box, box.Connectors.IndexOf(connector));
    const int stepy = editor.Layout().Metrics().Stepy;
    const int stepx = editor.Layout().Metrics().Stepx;
    const QSize window = editor.Window();
    TLadderScrollBar &bar = pou.Editor()->VerticalScrollBar();
    int position = bar.Position;
    // Scrolls down far enough to bring the pin up with two rows to spare. With stepy 20, a window
    // 400 high and the pin's bottom at 405, (405 - 380) / 20 + 2 moves the view 3 rows.
    if (BottomEdge(p) >= window.height() - stepy)
        position = (BottomEdge(p) - (window.height() - stepy)) / stepy + position + 2;
    // Scrolls up by the distance from the old editor to the pin and two rows more. From y 70 to y
    // 10 with stepy 20 this gives -3 - 2, so 5 rows.
    if (p.y() <= editor.Layout().Initialy)
        position += (p.y() - FEditRect.y()) / stepy - 2;
    if (position != bar.Position)
        bar.Position = pou.VerticalScroll(position);
    // A pin that starts in the last column or beyond moves the view four columns at once.
    if (p.x() >= window.width() - stepx)
        editor.SetHScrollPos(editor.HScrollPos() + 4);
}

// --- dialogs ---

void TOperandEditing::EditNewVariable()
{
    if (!FControl)
        return;
    QString text = FControl->Text();
    // The dialog gets the typed text as its starting value and returns the chosen name in the same
    // variable.
    if (FDialogs && FDialogs->NewVariable(Pou(), text)) {
        FControl->SetText(text);
        FControl->ShowFocused();
        // The accepted name takes the normal commit path and, not coming from the editor, ends the
        // edit. Without dialogs or on a cancel, the Escape below closes it with nothing stored.
        EditParamKeyDown(false, Qt::Key_Return, Qt::NoModifier);
        return;
    }
    EditParamKeyDown(false, Qt::Key_Escape, Qt::NoModifier);
}

void TOperandEditing::EditFilter()
{
    if (!FControl)
        return;
    QString text = FControl->Text();
    // Unlike a new variable, a filtered choice is just put into the editor, which stays open until
    // a commit key arrives.
    if (FDialogs && FDialogs->FilterVariables(Pou(), text)) {
        FControl->SetText(text);
        FControl->ShowFocused();
    }
}
