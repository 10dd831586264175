#pragma once

#include "ladder/editing/ParallelDrag.h"
#include "ladder/editing/RungRangeSelection.h"
#include "ladder/elements/LadderBlockStyle.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>
#include <memory>
#include <vector>

class TAvailableBlock;
class TLadderBlock;
class TLadderComplexBlock;
class TLadderConnector;
class TLadderEditor;
class TOperandEditing;
class TPOULadder;
class TRungTextEditing;
class TRung;
struct TRungsPayload;
struct TViewRung;

// Where a new rung goes.
enum TAddRungPosition { arpAppend, arpPrevious, arpNext };

// How an element typed at the cursor treats the element under it.
enum TLadderEditMode { lemInsert, lemOveright };
// The workbench's ladder edit mode (insert at start-up).
TLadderEditMode LadderEditMode();
void SetLadderEditMode(TLadderEditMode mode);

// Asks where pasted rungs go: 0 below the current rung, 1 above it, a
// negative answer cancels. The window installs the dialog; without one the
// rungs go below.
class IPasteTarget {
public:
    virtual ~IPasteTarget() = default;
    virtual int GetRungToPaste(int currentRungNumber) = 0;
};
void SetPasteTarget(IPasteTarget *target);

// The block chooser: the prototype of a new box for the POU whose own
// prototype is `calling` (nullptr for a program), nullptr when cancelled;
// `help` is set when the user asked for the chosen block's help instead.
// The window installs the dialog; without one no box is inserted.
class IBlockChooser {
public:
    virtual ~IBlockChooser() = default;
    virtual TAvailableBlock *ChooseBlock(const TAvailableBlock *calling, bool &help) = 0;
};
void SetBlockChooser(IBlockChooser *chooser);

// The editing commands of a ladder POU's editor, without any window: cursor
// moves, parallels, insertion, deletion, selection by pixel position and the
// clipboard. Every command that reads positions lays the rungs out first
// through the editor core, so nothing relies on a repaint having happened.
// The window turns keys and mouse events into these calls and repaints.
class TLadderEditing {
public:
    explicit TLadderEditing(TLadderEditor &editor);
    ~TLadderEditing();

    TPOULadder &Pou() const { return FPou; }
    TLadderEditor &Editor() const { return FEditor; }
    // The operand edited in place, and the rung label and comment editors.
    TOperandEditing &Operand() const { return *FOperand; }
    TRungTextEditing &RungText() const { return *FRungText; }

    // A new zoom: an open operand edit is committed and ended, the label
    // and comment editors are closed, then the editor takes the zoom.
    void SetZoom(int zoom);
    // Before a save: the open operand edit, label and comment are stored
    // and their editors closed, however short a time they were open.
    void EndOpenEditors();

    // --- guards ---
    // While the controller is supervised: logs the refusal, true.
    bool IsInSupervision() const;
    // While the controller is programmed online: logs the refusal, true.
    bool IsProgrammingOnline() const;

    // --- cursor ---
    void PutCursorAtRungBeggining(TRung *rung);
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void MoveNextRung();
    void MovePreviousRung();

    // --- parallels ---
    void OpenParallel();
    TLadderBlock *DetermineCloserAvailableToClose();
    void CloseParallel(TLadderBlock *block);
    void ReopenParallel();
    bool PossibleClosingParalell(TRung &rung, TLadderBlock *node, TLadderBlock *candidate);
    static bool IsCompilable(const TRung &rung, const TLadderBlock *node, const TLadderBlock *closingBlock);
    // Dragging from a branch point to close it.
    const TParallelDrag &ParallelDrag() const { return FParallelDrag; }
    QPoint DragPoint; // where the pointer is while dragging
    TLadderBlock *FindBestBlockToClose(int x, int y);
    // Pointer moved while dragging: the element the branch would close onto.
    void DragClosingParallel(int x, int y);
    void EscapeKey();

    // --- insertion ---
    TLadderBlock *NewLadderBlock(TLadderBlockStyle style);
    bool ValidatePositionForCoil() const;
    TLadderBlock *NewContact(TIECContactStyle style);
    TLadderBlock *NewCoil(TIECCoilStyle style);
    TLadderBlock *NewJump();
    TLadderBlock *NewCall();
    TRung *NewRung(TAddRungPosition position);
    // Boxes: the chooser, then a function or a function block.
    TLadderBlock *NewBlock();
    TLadderBlock *NewFunction(TAvailableBlock &prototype);
    TLadderBlock *NewFunctionBlock(TAvailableBlock &prototype);
    // The instruction help of a prototype, as the chooser's "Help" asks:
    // a user block has none; a library block's page shows in the installed
    // help (LadderHelp).
    void HelpBlock(const TAvailableBlock &prototype) const;
    // F1: the help of the box under the cursor, or of contacts and coils.
    void Help() const;
    // Refuses (with its message) a block that excludes one already used.
    bool ValidateExclusiveList(const TAvailableBlock &prototype) const;

    // --- boxes and styles at the cursor ---
    // Asks the "Multiple Parameters" dialog for the box's number of
    // repeated groups.
    void ManageMultipleParameters();
    // Adds or removes the EN and ENO pins of a function-block box.
    void ChangeEnabling();
    // Rebuilds the box's pins from its changed prototype; raises
    // K7Exception when the prototype is gone.
    void AdjustInstanceToPrototype();
    // A transition style is refused in a parallel and below the first row.
    void SetContactStyle(TIECContactStyle style);
    void SetCoilStyle(TIECCoilStyle style);

    // --- deletion ---
    void DeleteSelection();
    bool DeleteRungs(TRung *initialRung, TRung *rung);
    bool DeleteRung();
    void DeleteSelectedBlocks(TRung *rung);
    bool DeleteBlock(TLadderBlock *block);
    void DeleteKey();
    bool ValidateRungForDeletion(const TRung &rung, bool justSelected) const;
    // Shift+Delete: the selected range through the Delete action, else the
    // current rung after its own question.
    void DeleteRungWithQuestion();

    // --- selection and mouse (pixel coordinates of the drawing) ---
    int FClickedx = 0;
    int FClickedy = 0;
    bool FIsClicked = false;
    bool FHasSelectionRectangle = false;
    // The range of rungs selected in the margin or with Shift.
    TRungRangeSelection &RungRange() { return FRungRange; }
    const TRungRangeSelection &RungRange() const { return FRungRange; }
    TLadderConnector *FCurrentConnector = nullptr;
    // The margin drag reached the window's bottom: the window's timer calls
    // OnScrollTimer every 250 ms while this holds.
    bool AutoScroll = false;
    // Tick of the last operand-edit start or online double click.
    qint64 FTimeoutDblClick = -1000;
    // The selection rectangle being dragged, for the window to draw.
    QRect SelectionRectangle() const;

    void MouseDown(int x, int y, Qt::MouseButton button);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void OnScrollTimer();
    void SelectByPosition(int x, int y);
    TLadderBlock *CursorByPosition(const TViewRung &drawn, int x, int y);
    TRung *GetRungByPosition(int y) const;
    void SelectBlocksByRectangle(TRung &rung, const QRect &rect);
    void SelectRungs(TRung *first, TRung *last);
    void ResetSelection(TRung *rung);
    void ResetRungsSelection(bool resetFlag);
    void ResetClicked();
    // Shift+Down and Shift+Up: the rung range grows with the cursor.
    void SelectAndMoveDown() { SelectAndMove(+1); }
    void SelectAndMoveUp() { SelectAndMove(-1); }
    bool HasSelection() const;
    // There is a current rung to delete from.
    bool HasDeleteSelection() const;
    // A rung range is selected and holds no element (or its ends are
    // reversed).
    bool SelectionIsEmpty() const;

    // --- clipboard ---
    // `hasFocus`: the editor (or its key button) has the keyboard focus.
    void ClipboardCopy(bool hasFocus = true);
    void ClipboardCut();
    void ClipboardPaste();
    void PasteRungs(const TRungsPayload &payload);
    void PasteBlocks(const TRungsPayload &payload);

    // The POU frees an element or a rung: nothing may keep pointing at it.
    void ForgetBlock(const TLadderBlock *block);
    void ForgetRung(const TRung *rung);

private:
    // Lays the current rung out (cell positions) and the rungs in view
    // (pixel rectangles).
    void LayOutCurrentRung() const;
    void LayOutView() const;
    // The model changed in a way that shows.
    void Changed(bool modified);
    void CursorOnBlock(TLadderBlock *block, bool beforeNode);
    void CursorBetween(TLadderBlock *left, TLadderBlock *right, int row, bool beforeNode);
    void LinkAtCursor(TLadderBlock *x);
    void ReplaceAtCursor(TLadderBlock *old, TLadderBlock *x);
    void CorrectHorizontalScrollLeft();
    void CorrectHorizontalScrollRight();
    void DetermineNewScrollPositionByCursor();
    void FinishBox(TLadderComplexBlock &box);
    TLadderComplexBlock *BoxAtCursor() const;
    // The box's pins changed: nothing may point at the old ones.
    void ConnectorsChanged(TLadderComplexBlock &box);
    void SelectAndMove(int step);
    // The cursor's segment holds a parallel (the segments parsed anew).
    bool CursorSegmentHasParallel(TRung &rung);
    void CopyBlocks(TRung &rung);
    void AfterRungsDeleted(TRung *newCurrent);
    // The checks of one pasted element; a function block is given its new
    // instance. False (with the message logged) refuses the paste.
    bool AcceptPastedBlock(TLadderBlock &block, bool wholeRungs);
    bool CheckPastedRungs(std::vector<std::unique_ptr<TRung>> &rungs);
    bool ValidateSelectedFunctionBlocks(TRung &rung);
    void ClearPendingPaste();

    TLadderEditor &FEditor;
    TPOULadder &FPou;
    TParallelDrag FParallelDrag;
    TRungRangeSelection FRungRange;
    std::unique_ptr<TOperandEditing> FOperand;
    std::unique_ptr<TRungTextEditing> FRungText;
};
