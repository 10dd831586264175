/*
 * Opens, fills and stores the editors for the current rung's label and comment. A Begin method
 * lays the view out, places an editor made by the factory and loads the rung's text; the matching
 * End method writes the text back and destroys the editor, while Cancel destroys it without
 * storing. Both editors share the tick FEditing.FTimeoutDblClick, so the End methods do nothing
 * until the guard has passed. The key methods return an action instead of closing, because closing
 * destroys the editor that is still handling the key.
 */
#include "ladder/editing/RungTextEditing.h"

#include "ladder/editing/LadderClock.h"
#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/pou/POULadder.h"

namespace {

// The guard of the double click that opened an editor.
constexpr qint64 TextOpeningGuard = 100;

// The comment as one text, lines separated by line breaks.
QString CommentText(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TRungTextEditing::TRungTextEditing(TLadderEditing &editing) : FEditing(editing)
{
}

TPOULadder &TRungTextEditing::Pou() const
{
    return FEditing.Pou();
}

// Exactly 100 ms is enough here, which is why StoreOpenEditors sets the tick back by just that
// amount.
bool TRungTextEditing::GuardPassed() const
{
    return LadderTicks() - FEditing.FTimeoutDblClick >= TextOpeningGuard;
}

// --- label ---

void TRungTextEditing::BeginLabel()
{
    // The tick restarts even when no editor is opened below.
    FEditing.FTimeoutDblClick = LadderTicks();
    TRung *rung = Pou().CurrentRung();
    if (!rung || FEditLabel || !FFactory)
        return;
    TLadderEditor &editor = FEditing.Editor();
    editor.LayOut();
    const TLadderLayout &layout = editor.Layout();
    const int stepx = layout.Metrics().Stepx;
    // Default place for a rung without a drawn label: half a column in from the power rail and
    // below the rows of the comment. A label already drawn gives its own corner instead.
    QPoint at(stepx / 2 + layout.InitialPowerx,
              (rung->FCommentHeight + Pou().ClPosition) * layout.Metrics().Stepy + layout.Initialy + 10);
    const QRect &label = editor.Geometry(rung).LabelRect();
    if (!rung->FLabelName.isEmpty() && !label.isNull())
        at = label.topLeft();
    FEditLabel = FFactory->CreateLabelEditor(QRect(at, QSize(4 * stepx, 0)), layout.Metrics().FontSize);
    FEditLabel->SetText(rung->FLabelName);
    FEditLabel->ShowFocused();
    Pou().Repaint();
}

void TRungTextEditing::EndLabel()
{
    TRung *rung = Pou().CurrentRung();
    if (!GuardPassed() || !rung || !FEditLabel)
        return;
    // The editor writes upper case; a label stored otherwise would not
    // match the jumps that name it.
    const QString text = FEditLabel->Text().toUpper();
    // Compared before the assignment, so closing an unchanged label does not mark the POU as
    // modified.
    if (text != rung->FLabelName)
        Pou().SetModified(true);
    rung->FLabelName = text;
    FreeLabel();
}

void TRungTextEditing::CancelLabel()
{
    FreeLabel();
}

void TRungTextEditing::FreeLabel()
{
    // The editor goes first, so IsEditingLabel is already false when the repaint is requested.
    FEditLabel.reset();
    if (TRung *rung = Pou().CurrentRung())
        rung->FLabelHeight = 0;
    Pou().Repaint();
}

TRungTextAction TRungTextEditing::LabelKeyDown(int key) const
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return rtaEndLabel;
    if (key == Qt::Key_Escape)
        return rtaCancelLabel;
    return rtaNone;
}

bool TRungTextEditing::LabelKeyPress(QChar &character) const
{
    if (character == QLatin1Char('\r') || character == QLatin1Char('\n'))
        return false;
    // Converted while typing, so "my label" appears as "MY_LABEL", the form in which EndLabel
    // stores it.
    character = character == QLatin1Char(' ') ? QLatin1Char('_') : character.toUpper();
    return true;
}

// --- comment ---

void TRungTextEditing::BeginComment()
{
    TRung *rung = Pou().CurrentRung();
    if (!rung || FEdit || !FFactory)
        return;
    TLadderEditor &editor = FEditing.Editor();
    editor.LayOut();
    const TLadderLayout &layout = editor.Layout();
    const TLadderMetrics &m = layout.Metrics();
    // The editor starts at the rung's own top row, is one column narrower than the rung grid and
    // two rows high.
    const QRect rect(m.Stepx / 2 + layout.InitialPowerx, Pou().ClPosition * m.Stepy + layout.Initialy + 10,
                     (RungColumns - 1) * m.Stepx, 2 * m.Stepy);
    FEdit = FFactory->CreateCommentEditor(rect, m.FontSize);
    FEdit->SetText(CommentText(rung->FComment));
    FEdit->ShowFocused();
    FEditing.FTimeoutDblClick = LadderTicks();
    Pou().Repaint();
}

void TRungTextEditing::EndComment()
{
    TRung *rung = Pou().CurrentRung();
    if (!GuardPassed() || !rung || !FEdit)
        return;
    QString text = FEdit->Text();
    // Line breaks are unified before the comparison; otherwise an unchanged comment of several
    // lines would count as modified.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text != CommentText(rung->FComment))
        Pou().SetModified(true);
    // A comment left as one empty line is no comment.
    if (text.isEmpty() || text == QLatin1String("\n"))
        rung->FComment.clear();
    else
        rung->FComment = text.split(QLatin1Char('\n'));
    FreeComment();
}

void TRungTextEditing::CancelComment()
{
    FreeComment();
}

void TRungTextEditing::FreeComment()
{
    FEdit.reset();
    if (TRung *rung = Pou().CurrentRung())
        rung->FCommentHeight = 0;
    Pou().Repaint();
}

TRungTextAction TRungTextEditing::CommentKeyDown(int key) const
{
    // Enter gives no action, so it remains available for starting a new line in the comment.
    return key == Qt::Key_Escape ? rtaEndComment : rtaNone;
}

void TRungTextEditing::StoreOpenEditors()
{
    if (!FEditLabel && !FEdit)
        return;
    // No click of this moment opened them: the opening guard that protects
    // such a click does not apply.
    FEditing.FTimeoutDblClick = LadderTicks() - TextOpeningGuard;
    EndComment();
    EndLabel();
}

void TRungTextEditing::ClearComments()
{
    TRung *rung = Pou().CurrentRung();
    if (!rung)
        return;
    // The stored height is cleared with the text, because BeginLabel counts those rows when it
    // places a label.
    rung->FComment.clear();
    rung->FCommentHeight = 0;
    Pou().SetModified(true);
    Pou().Repaint();
}
