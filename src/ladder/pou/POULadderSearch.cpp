// Finding elements in the rungs and showing them in the editor.
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/pou/POULadder.h"
#include "model/globals/GlobalLookup.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/pou/ControllerHost.h"

#include <algorithm>

namespace {

// The address an address search looks for, from the text the dialog
// checked: hexadecimal for a physical address, decimal for one converted
// from a Modbus address. Never matches for the other kinds.
uint32_t SearchedAddress(const QString &text, TWhatToFind whatToFind)
{
    // It stays false both for kinds that aren't an address search and for text that doesn't parse,
    // and either way the result is 65535. "1F" gives 31 for wafAddress, and "100" gives 100 for
    // wafModbus.
    bool ok = false;
    uint32_t address = 0;
    if (whatToFind == wafAddress)
        address = text.toUInt(&ok, 16);
    else if (whatToFind == wafModbus)
        address = text.toUInt(&ok, 10);
    return ok ? address : 65535;
}

// A jump's label or a call's POU name: any for an empty text or "*".
bool SameTarget(const QString &text, const QString &target)
{
    // Only the target is upper-cased here, so the text must already be upper-case, as StoreSearch
    // leaves it.
    return text.isEmpty() || text == QLatin1String("*") || target.toUpper() == text;
}

TGlobalDataBlock *GlobalsOf(const IControllerHost *controller)
{
    return controller ? controller->GlobalDB() : nullptr;
}

} // namespace

void TPOULadder::StoreSearch(const QString &text, TWhatToFind whatToFind, bool wholeWord)
{
    // Upper-cased once here, because the comparisons in Matches and its helpers upper-case the
    // other side and expect this one to be ready.
    FToFind = text.toUpper();
    FWhatToFind = whatToFind;
    FWholeWord = wholeWord;
}

bool TPOULadder::Search(const QString &text, TWhatToFind whatToFind, bool wholeWord, TGlobalLookup *globals)
{
    StoreSearch(text, whatToFind, wholeWord);
    // Serves as the lookup when the caller passes none; it lives just for this one search.
    TGlobalLookup own(GlobalsOf(Controller()));
    return MakeSearch(0, 0, globals ? *globals : own);
}

// Goes on from the element stored by the previous search. MakeSearch left it one past the last
// match, so the search starts on that element itself and doesn't find the same match again.
bool TPOULadder::SearchNext(const QString &text, TWhatToFind whatToFind, bool wholeWord, TGlobalLookup *globals)
{
    StoreSearch(text, whatToFind, wholeWord);
    // The element and its rung are looked up again: a search never follows
    // a pointer into rungs that changed since.
    const int rung = FSearchRung ? Rungs.IndexOf(FSearchRung) : -1;
    // The stored rung is dereferenced only after it was found among the current rungs; a missing
    // rung or element gives -1 and ends the search with false.
    const int element = rung >= 0 && FSearchBlock ? FSearchRung->LadderBlocks.IndexOf(FSearchBlock) : -1;
    if (element < 0)
        return false;
    TGlobalLookup own(GlobalsOf(Controller()));
    return MakeSearch(rung, element, globals ? *globals : own);
}

// Shows the first match, then takes one more step to remember where the next search begins. If
// element 2 of rung 0 matches, Position shows it, the loop moves to element 3, stores that in
// FSearchBlock and returns true. When the match closes a rung, the step leads to the first element
// of the next rung that has any.
bool TPOULadder::MakeSearch(int firstRung, int firstElement, TGlobalLookup &globals)
{
    const uint32_t address = SearchedAddress(FToFind, FWhatToFind);
    bool found = false;
    for (int r = std::max(firstRung, 0); r < Rungs.Count(); ++r) {
        TRung *rung = Rungs.Items(r);
        // Only the starting rung begins at firstElement; the rungs after it are searched from
        // their first element.
        for (int e = r == firstRung ? std::max(firstElement, 0) : 0; e < rung->LadderBlocks.Count(); ++e) {
            FSearchRung = rung;
            FSearchBlock = rung->LadderBlocks.Items(e);
            // The next search goes on from the element after the match.
            if (found)
                return true;
            if (Matches(FSearchBlock, address, globals)) {
                Position(FSearchRung, FSearchBlock);
                found = true;
            }
        }
    }
    if (found) {
        // The match was the last element: nothing follows it.
        FSearchRung = nullptr;
        FSearchBlock = nullptr;
    }
    return found;
}

// Decides by the kind of search which texts of the element count. It relies on FToFind being
// upper-case, and the address is used by the two address kinds alone.
bool TPOULadder::Matches(TLadderBlock *element, uint32_t address, TGlobalLookup &globals) const
{
    const auto same = [&](const QString &operand) {
        // Empty operands are rejected first, so an unassigned pin can't match an empty search
        // text.
        return !operand.isEmpty() && IsTheSameVariableName(FToFind, operand, FWholeWord, globals);
    };
    const auto *box = dynamic_cast<const TLadderComplexBlock *>(element);
    const auto anyConnector = [&](bool outputsOnly) {
        // The test of box inside the loop condition makes this false for an element that isn't a
        // box.
        for (int c = 0; box && c < box->Connectors.Count(); ++c) {
            const TLadderConnector *pin = box->Connectors.Items(c);
            if ((!outputsOnly || pin->FParamDirection == dirOut) && same(pin->FVarName))
                return true;
        }
        return false;
    };
    switch (FWhatToFind) {
    case wafVariable:
        if (element->Style() == lbsContact || element->Style() == lbsCoil)
            return same(static_cast<const TLadderSimpleBlock *>(element)->Variable);
        return anyConnector(false);
    case wafOutput:
        // A coil is the one simple element that counts as an output; a contact falls through to
        // anyConnector, which finds no box and gives false.
        if (element->Style() == lbsCoil)
            return same(static_cast<const TLadderSimpleBlock *>(element)->Variable);
        return anyConnector(true);
    case wafBlock:
        return box && box->Name.toUpper() == FToFind;
    case wafBlockInstance:
        // The style is checked before the cast, as only a function block has an instance name.
        return element->Style() == lbsFunctionBlock &&
               static_cast<const TLadderFunctionBlock *>(element)->InstanceName.toUpper() == FToFind;
    case wafJump:
        return element->Style() == lbsJump &&
               SameTarget(FToFind, static_cast<const TLadderJump *>(element)->FLabelName);
    case wafCall:
        return element->Style() == lbsCall && SameTarget(FToFind, static_cast<const TLadderCall *>(element)->FPouName);
    case wafAddress:
    case wafModbus:
        return MatchesAddress(element, address, globals);
    }
    return false;
}

bool TPOULadder::MatchesAddress(TLadderBlock *element, uint32_t address, TGlobalLookup &globals) const
{
    const auto at = [&](const QString &operand) -> const TIECReference * {
        const TIECReference *variable = globals.Find(operand);
        // An operand that resolves to no variable is treated like one at another address: both
        // give null.
        return variable && variable->IOAddress() == address ? variable : nullptr;
    };
    // The pointer converts to the bool result, so non-null means a match.
    if (element->Style() == lbsContact)
        return at(static_cast<const TLadderSimpleBlock *>(element)->Variable);
    // A coil counts only on a whole global variable, not on a member of one.
    if (element->Style() == lbsCoil)
        return dynamic_cast<const TIECGlobalVariable *>(at(static_cast<const TLadderSimpleBlock *>(element)->Variable));
    if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(element))
        for (int c = 0; c < box->Connectors.Count(); ++c)
            if (at(box->Connectors.Items(c)->FVarName))
                return true;
    return false;
}

// The text must be upper-case. The operand matches by its own spelling, or through the variable it
// refers to, by that variable's name or address. An operand "START" whose global variable has the
// address "%IX0.0" is therefore found by searching "%IX0.0".
bool TPOULadder::IsTheSameVariableName(const QString &text, const QString &operand, bool wholeWord,
                                       TGlobalLookup &globals) const
{
    // Tested before the lookup, so an operand that resolves to no variable can still be found by
    // its exact text.
    if (operand.toUpper() == text)
        return true;
    const TIECReference *reference = FindVariableReference(operand, globals);
    if (!reference)
        return false;
    const auto *global = dynamic_cast<const TIECGlobalVariable *>(reference);
    const QString iecName = global ? global->IECName.toUpper() : QString();
    if (wholeWord)
        return reference->Name() == text || (global && iecName == text);
    return reference->Name().contains(text) || (global && iecName.contains(text));
}

// Returns the row at which the rung's top ends up. With 20 visible rows, rungs 8 high and a
// spacing of 2, rung 1 gets row 10; rung 2 would start at 20 and end at 28, so it is pulled up to
// 20 - 8 = 12, and rung 3 gets 12 as well.
int TPOULadder::LinePositionOf(int rungIndex) const
{
    // As the cursor moving down one rung at a time keeps the current rung
    // inside the window.
    const int visible = (Stepy > 0 ? (WindowHeight - Initialy) / Stepy : 0) - 2;
    int line = 0;
    for (int i = 0; i < rungIndex && i + 1 < Rungs.Count(); ++i) {
        const int below = Rungs.Items(i)->Height + line + RungSpacing;
        const int next = Rungs.Items(i + 1)->Height;
        // The max keeps a rung taller than the window at row 0, so that its top stays in view.
        line = std::max(0, visible < below + next ? visible - next : below);
    }
    return line;
}

// Finds the rung from which the view is laid out by walking up from the current one until a rung
// starts at row 0 or above. With rungs 8 high, a spacing of 2 and rung 2 at row 12, rung 1 starts
// at 2 and rung 0 at -8, so rung 0 becomes the reference with RlPosition -8.
void TPOULadder::SetReferenceRungByCurrentRung()
{
    if (!FCurrentRung) {
        FReferenceRung = nullptr;
        RlPosition = 0;
        return;
    }
    int a = ClPosition;
    int index = Rungs.IndexOf(FCurrentRung);
    while (index > 0) {
        --index;
        a -= Rungs.Items(index)->Height + RungSpacing;
        if (a <= 0)
            break;
    }
    // IndexOf gives -1 for a current rung that is no longer in the list; the max turns that into
    // the first rung.
    FReferenceRung = Rungs.Items(std::max(index, 0));
    RlPosition = a;
}

// Makes the rung current and puts the cursor on the element, or before the rung's first block when
// there is none. A rung that is null or not in this POU changes nothing.
void TPOULadder::Position(TRung *rung, TLadderBlock *element, int pin)
{
    const int index = rung ? Rungs.IndexOf(rung) : -1;
    if (index < 0)
        return;
    // An edit in progress is ended before the cursor and IndexEditParam move on to another
    // element.
    if (FEditor)
        FEditor->EndEditParam();
    FFoundRung = rung;
    FFoundBlock = element;
    Show();
    if (FEditor)
        FEditor->VerticalScrollBar().Position = 0;
    ClPosition = LinePositionOf(index);
    FCurrentRung = rung;
    if (element) {
        Cursor.FLadderBlock = element;
        Cursor.FLeftLadderBlock = element->FLeftFromBlock;
        Cursor.FRightLadderBlock = element->FRightToBlock;
        const auto *box = dynamic_cast<const TLadderComplexBlock *>(element);
        // A pin outside the box's range is ignored and the cursor simply rests on the element.
        if (box && pin >= 0 && pin < box->Connectors.Count()) {
            IndexEditParam = pin;
            FLastBlockComment = element;
            FLastBlockCommentIndex = pin;
        }
    } else {
        Cursor.x = Cursor.y = 0;
        Cursor.FLadderBlock = Cursor.FLeftLadderBlock = nullptr;
        Cursor.FRightLadderBlock = rung->GetFirstBlock();
        Cursor.FBeforeNode = true;
    }
    // Needs FCurrentRung and ClPosition as set above, since it derives the reference rung from
    // both.
    SetReferenceRungByCurrentRung();
    RefreshHeight();
    Repaint();
}

void TPOULadder::SearchOutput()
{
    QString operand;
    GetCurrentVariableName(operand);
    if (ILadderFinder *finder = LadderFinder())
        finder->SearchOutputs(*this, operand);
}

// Drops the search's pointers to this block, so that neither SearchNext nor the found mark goes on
// using it. The block is compared by address and never dereferenced.
void TPOULadder::ForgetSearchBlock(const TLadderBlock *block)
{
    if (!block)
        return;
    // With both pointers cleared, SearchNext returns false until a new search stores a position.
    if (FSearchBlock == block) {
        FSearchRung = nullptr;
        FSearchBlock = nullptr;
    }
    if (FFoundBlock == block) {
        FFoundRung = nullptr;
        FFoundBlock = nullptr;
        SetSearchFound(false);
    }
}

void TPOULadder::ForgetSearchRung(const TRung *rung)
{
    // The rung's blocks are still read here, so this must run while the rung and its blocks exist.
    for (const TLadderBlock *block : rung->LadderBlocks)
        ForgetSearchBlock(block);
    if (FSearchRung == rung) {
        FSearchRung = nullptr;
        FSearchBlock = nullptr;
    }
    // Still needed after the loop, because Position can mark a rung as found without any element.
    if (FFoundRung == rung)
        FFoundRung = nullptr;
}
