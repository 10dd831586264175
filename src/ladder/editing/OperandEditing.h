#pragma once

#include "ladder/editing/InPlaceEditors.h"

#include <QChar>
#include <QRect>
#include <QString>
#include <Qt>

class TLadderBlock;
class TLadderComplexBlock;
class TLadderConnector;
class TLadderEditing;
class TLadderFunctionBlock;
class TPOULadder;

// The operand of the element under the cursor edited in place: a contact's
// or coil's variable, a jump's label, a call's POU, a box pin's operand or a
// function block's instance name. The core places the editor control, turns
// its keys into commits and walks a box's pins; the window only builds the
// control and hands it the keys.
class TOperandEditing {
public:
    explicit TOperandEditing(TLadderEditing &editing);

    void SetControl(IOperandControl *control) { FControl = control; }
    IOperandControl *Control() const { return FControl; }
    void SetDialogs(IOperandDialogs *dialogs) { FDialogs = dialogs; }

    // Edits the element under the cursor from its first field.
    void StartCurrentEditBlock();
    // Opens the editor on the current field, or moves an open one; with
    // refreshText the field's stored text is loaded into it.
    void EditCurrentBlock(bool refreshText);
    // Shows the editor at the rectangle when its top lies in the drawing's
    // visible band; hides it otherwise.
    void PositionEditParam(const QRect &rect);
    // Closes the editor, except within 100 ms of the edit's start.
    void EndEditParam();
    // An open edit ends keeping what was typed, as a click elsewhere would
    // commit it; the editor is closed even when the text was refused.
    void CommitAndEnd();
    // Where the control was last put (visible or not).
    const QRect &EditRect() const { return FEditRect; }

    // The pin order of editing: the inputs in order, then the outputs.
    TLadderConnector *GoToFirstConnector(const TLadderComplexBlock &box);
    TLadderConnector *GoToNextConnector(const TLadderComplexBlock &box);
    TLadderConnector *GoToPreviousConnector(const TLadderComplexBlock &box);

    // A key pressed in the editor (fromEditor), or a commit asked by a
    // mouse press or a dialog. Returns whether the key was consumed.
    bool EditParamKeyDown(bool fromEditor, int key, Qt::KeyboardModifiers modifiers);
    // A typed character: false swallows it; a blank may become "_".
    bool EditParamKeyPress(QChar &character) const;
    void EditParamKeyUp(Qt::KeyboardModifiers modifiers);
    // The New Variable and Filter buttons (Ctrl+I, Ctrl+Space).
    void EditNewVariable();
    void EditFilter();

    // Tick of the last edit start.
    qint64 FTimeoutEndEditParam = -1000;
    bool FCtrlDown = false;

private:
    TPOULadder &Pou() const;
    // The field's rectangle and stored text; false for an element without
    // an editable field.
    bool CurrentField(TLadderBlock &block, QRect &rect, QString &text);
    bool Commit(bool fromEditor, int key);
    // Checks and stores a function block's instance name; false (with the
    // refusal logged) keeps the editor on the stored name.
    bool CommitInstanceName(TLadderFunctionBlock &box, const QString &text);
    void StoreConnectorOperand(TLadderComplexBlock &box, const QString &text);
    void MoveOn(bool fromEditor, int key, const TLadderComplexBlock &box);
    void DetermineNewScrollPositionByEditParam(const TLadderComplexBlock &box);
    // Scrolls the rungs right so that a field whose left edge stands
    // `left` (< 0) pixels off the code area shows whole: opened there, the
    // editor hid the text typed into it. True when the rungs moved.
    bool ScrollFieldIntoView(int left);
    void RefreshBlockWidth(TLadderBlock &block);
    QString Corrected(const QString &text) const;

    TLadderEditing &FEditing;
    IOperandControl *FControl = nullptr;
    IOperandDialogs *FDialogs = nullptr;
    QRect FEditRect;
};
