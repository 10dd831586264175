#pragma once

#include "ladder/editing/InPlaceEditors.h"

#include <QChar>
#include <memory>

class TLadderEditing;
class TPOULadder;

// What a key in the label or comment editor asks of the editor window; the
// window carries it out after the key's own handling (a queued call).
enum TRungTextAction { rtaNone, rtaEndLabel, rtaCancelLabel, rtaEndComment };

// The current rung's label and comment edited in place. At most one label
// editor and one comment editor exist; the window builds them through the
// factory it installs, and the core places them, fills them and stores
// their text.
class TRungTextEditing {
public:
    explicit TRungTextEditing(TLadderEditing &editing);

    void SetFactory(IRungTextEditors *factory) { FFactory = factory; }

    void BeginLabel();
    // Stores the label, except within 100 ms of its start.
    void EndLabel();
    void CancelLabel();
    void BeginComment();
    // Stores the comment, except within 100 ms of its start.
    void EndComment();
    void CancelComment();
    void ClearComments();
    // Stores the open label and comment and closes their editors, however
    // short a time they were open (a save).
    void StoreOpenEditors();

    bool IsEditingLabel() const { return FEditLabel != nullptr; }
    bool IsEditingComment() const { return FEdit != nullptr; }
    IInPlaceEditor *LabelEditor() const { return FEditLabel.get(); }
    IInPlaceEditor *CommentEditor() const { return FEdit.get(); }

    // Keys of the label editor: Enter ends, Esc cancels.
    TRungTextAction LabelKeyDown(int key) const;
    // Keys of the comment editor: Esc ends (the comment is kept).
    TRungTextAction CommentKeyDown(int key) const;
    // A character typed into the label: false swallows it; a blank becomes
    // "_" and letters are upper case.
    bool LabelKeyPress(QChar &character) const;

private:
    TPOULadder &Pou() const;
    bool GuardPassed() const;
    void FreeLabel();
    void FreeComment();

    TLadderEditing &FEditing;
    IRungTextEditors *FFactory = nullptr;
    std::unique_ptr<IInPlaceEditor> FEditLabel;
    std::unique_ptr<IInPlaceEditor> FEdit;
};
