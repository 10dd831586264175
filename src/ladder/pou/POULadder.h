#pragma once

#include "ladder/elements/CursorLadder.h"
#include "ladder/pou/LadderEditorView.h"
#include "ladder/rungs/Rungs.h"
#include "ladder/segments/LadderSegments.h"
#include "model/pou/POU.h"

#include <functional>
#include <memory>

class TXmlRecord;
class TXmlWriter;
class TGlobalLookup;
class TLadderComplexBlock;
class TLadderFunctionBlock;

// Which part of the current rung is selected.
enum TRungPartSelection { rpsNone, rpsLabel, rpsComment, rpsLadder };

// A program, function or function block written in ladder diagram: its
// rungs and the state of its editor page. The page itself is opened through
// the ladder windows interface, so the POU works without any window.
class TPOULadder : public TPOU {
public:
    TPOULadder(TPOUKind kind, IControllerHost *controller, const QString &name, TPOUOwner owner);
    ~TPOULadder() override;

    TRungs Rungs;
    TCursorLadder Cursor;
    TLadderSegments FSegments;     // for the editing rules
    TLadderSegments FDrawSegments; // for the layout
    int FHeight = 0;
    int FHeightUp = 0;
    int FHeightDown = 0;
    int FZoom = 100;
    int PageWidth = 0;
    int ClPosition = 0;
    int RlPosition = 0;
    int HScrollPos = 1;
    int Stepy = 1; // pixels of a grid row, loaded with the drawing metrics
    // The editor's drawing area: its height and the row where rungs begin.
    int WindowHeight = 0;
    int Initialy = 0;
    bool FIsPaintingOnline = false;
    bool FIsEditingParam = false;
    int IndexEditParam = 0;
    TLadderBlock *FLastBlockComment = nullptr;
    int FLastBlockCommentIndex = 0;
    TRungPartSelection FRungPartSelection = rpsNone;
    // The contact style being inserted, for the parallel rules.
    TIECContactStyle PendingContactStyle = csOpenContact;
    // Boxes accepted by a paste in progress: they count as used by the
    // instance look-ups until the paste ends.
    std::vector<TLadderFunctionBlock *> PendingPastedBoxes;

    TRung *CurrentRung() const { return FCurrentRung; }
    void SetCurrentRung(TRung *rung) { FCurrentRung = rung; }
    TRung *ReferenceRung() const { return FReferenceRung; }
    void SetReferenceRung(TRung *rung) { FReferenceRung = rung; }
    ILadderEditorView *Editor() const { return FEditor; }

    // The archive entries of the POU's documents for the entry prefix.
    static QString CodeEntryName(const QString &prefix) { return prefix + QStringLiteral(".code.xml"); }

    void CreateForm();
    // The editor window closed on its own (its page was closed): the POU
    // forgets it.
    void EditorClosed(const ILadderEditorView &view);
    void CreateFBInstancesOfRung(const TRung &rung);
    void DeleteFBInstancesOfRung(const TRung &rung);
    // Removes the instance with the box's GUID from the POU's function-block
    // instances.
    void DeleteInstance(const TLadderFunctionBlock &box);
    // Instance names are identifiers: letter case does not tell two apart.
    bool HasInstanceNamed(const QString &name) const;
    // The first of name_1, name_2, ... that no instance of the POU bears.
    QString GetNextFreeInstanceName(const QString &blockName) const;
    // Pairs the instances with the function-block boxes again by GUID: an
    // instance follows its box's name, one without a box goes, a box
    // without one gets one. Runs after loading, once the boxes are bound.
    void CheckGuidFBInstances();
    void RefreshHeight();
    void SetVerticalScrollPosition();
    // Returns the scroll bar position to use for the requested one.
    int VerticalScroll(int requested);
    void HorizontalScroll();
    // Writes the clipboard's "variables" element for the rungs from the
    // first to the last index inclusive (none when last < first): the
    // variable of every simple element, a global one with its direct
    // address, and the local variables on box connectors, once per use.
    void GetVariablesAsXmlStream(TXmlWriter &writer, int firstIndex, int lastIndex) const;
    // The name of the variable under the cursor; empty when none.
    void GetCurrentVariableName(QString &text);
    // Asks the open editor, if any, to draw the program again.
    void Repaint() const;

    // --- search and replace (POULadderSearch.cpp, POULadderReplace.cpp) ---
    // Searches from the first rung and element on, and from there
    // each time an element matches; the element found is shown.
    bool MakeSearch(int firstRung, int firstElement, TGlobalLookup &globals);
    // Whether the operand stands for the upper-cased search text: as
    // written, or by the name or direct address of what it resolves to
    // (whole word: equal; else: contained).
    bool IsTheSameVariableName(const QString &text, const QString &operand, bool wholeWord,
                               TGlobalLookup &globals) const;
    // Shows the rung in the editor with the cursor on the element (at the
    // rung's start without one): the rung comes down rung by rung from the
    // top as far as the window lets it, and the view starts above it. A
    // `pin` of a box (its connector's index) becomes the box's shown pin.
    void Position(TRung *rung, TLadderBlock *element, int pin = -1);
    // Opens the search dialog for the outputs of the operand under the
    // cursor.
    void SearchOutput();
    // The element the last search found; nullptr when none or gone.
    TRung *FoundRung() const { return FFoundRung; }
    TLadderBlock *FoundBlock() const { return FFoundBlock; }
    // The element or rung is about to be freed: the search lets go of it,
    // and when it held the find, the search-found switch goes off.
    void ForgetSearchBlock(const TLadderBlock *block);
    void ForgetSearchRung(const TRung *rung);
    // The reference rung and its row offset follow from the current rung's
    // window row.
    void SetReferenceRungByCurrentRung();
    // Fills the editor's function-block instance grid again.
    void ShowFBVariables() const;

    void Show() override;
    void Hide() override;
    void SetForDeletion() override;
    void GetAsXmlStream(const QString &folder, const QString &entryName, TArchive &archive, const QString &prefix,
                        const TSaveState &context) override;
    void SetFromXmlStream(const QString &folder, const QString &entryName, TArchive &archive, const QString &prefix,
                          TSaveState &context) override;
    void FillUsedFBInstance(TInstanceMap &map, const TAvailableBlock *block) override;
    int GetUsedFBInstanceCount(const TAvailableBlock *block) override;
    void HasSpecificFBInstance(int instanceIndex, const QString &instanceName, bool &hasName, bool &hasIndex) override;
    void RenameFBInstances(const QString &fbType, int instanceIndex, const QString &oldName,
                           const QString &newName) override;
    void RenameFBInstances(const QString &instanceGuid, const QString &newName) override;
    void SetModified(bool value) override;
    // Counts the changes marked on the POU: a view that shows the rungs
    // with values read for their operands reads them again after a change.
    int Changes() const { return FChanges; }
    int NextFreeInternalFunctionBlockInstance(const TAvailableBlock *block) override;
    void UpdateBlockInstance(const TIECFunctionBlockInstance *instance) override;
    void SetName(const QString &name) override;
    void FollowControllerRename(const QString &oldName, const QString &newName) override;
    bool ExistsUsedBlock(const QString &blockName) override;
    // Functions that call each other are followed once each.
    void GetUsedFunctionsNames(QStringList &names) override;
    void ModifyGuid() override;
    // Binds the boxes read while their block was missing, then repairs the
    // instances.
    void ValidateBlocksReferences() override;
    // The instances of system blocks of a program take the blocks' free
    // indexes again, and the boxes follow them.
    void ReindexSystemFBInstances() override;
    // The boxes of that user block take new GUIDs, their instances with them.
    void RemadeFBGuid(TPOU *functionBlock) override;
    void ClearReferences(const TAvailableBlock *block) override;
    // Also the operands of the rungs that name exactly the old name.
    void RenameVariable(const QString &oldName, const QString &newName) override;
    // Boxes of the renamed block take the new name (a function's result pin
    // too); another POU's instances of a renamed function block follow.
    void RenameBlocks(TPOU *renamed, const QString &oldName, const QString &newName) override;
    bool Search(const QString &text, TWhatToFind whatToFind, bool wholeWord, TGlobalLookup *globals = nullptr) override;
    bool SearchNext(const QString &text, TWhatToFind whatToFind, bool wholeWord,
                    TGlobalLookup *globals = nullptr) override;
    void ReplaceVariable(const QString &origin, const QString &target, bool wholeWord, TIECReference *globalVariable,
                         TReplaceVariableStyle style, const TReplaceLog &log) override;
    void ReplaceContactStyle(const QString &variable, const TContactStyleSwaps &swaps, TIECReference *globalVariable,
                             TReplaceVariableStyle style, const TReplaceLog &log) override;
    // Tags for the operands of the rungs in view, from the reference rung
    // down to the bottom of the window.
    void RefreshVisibleVariables(IVisibleTags &tags) override;
    void ClearVisibleVariables() override;

private:
    // Whether the save asked for by the context writes no entry of the POU
    // at all: the POU, its lists and its code are stored as they stand,
    // under the name asked for.
    bool StoredAsItStands(const QString &entryName, const TArchive &archive, const TSaveState &context) const;
    void ReadKindAndOwner(const TXmlRecord &root);
    void CollectUsedFunctionsNames(QStringList &names, std::vector<const TPOU *> &visited) const;
    // Calls the visitor for every function-block box of every rung.
    template <class Visit> void ForEachFunctionBlock(Visit visit) const;
    bool IsInstanceOf(const TLadderFunctionBlock &box, const TAvailableBlock *block) const;
    // Gives the instance name to the matching boxes; repaints when any.
    void RenameBoxes(const std::function<bool(const TLadderFunctionBlock &)> &matches, const QString &newName);
    void CloseEditor();
    // The passes of the instance repair; each tells whether it changed
    // anything.
    bool GiveGuidsToInstances();
    bool DeleteInstancesOfSharedGuid();
    bool FollowBoxesNames();
    bool DeleteInstancesWithoutGuid();
    bool AddMissingInstances();
    TLadderFunctionBlock *FindBoxByGuid(const QString &guid) const;
    void StoreSearch(const QString &text, TWhatToFind whatToFind, bool wholeWord);
    bool Matches(TLadderBlock *element, uint32_t address, TGlobalLookup &globals) const;
    bool MatchesAddress(TLadderBlock *element, uint32_t address, TGlobalLookup &globals) const;
    // The current line position the rung gets when the cursor comes down to
    // it rung by rung from the top.
    int LinePositionOf(int rungIndex) const;
    // Every operand of the rungs with its rung's index; the visitor returns
    // whether it changed the operand.
    template <class Visit> bool ForEachOperand(Visit visit);

    TRung *FCurrentRung = nullptr;
    TRung *FReferenceRung = nullptr;
    // Where the next search goes on (both nullptr: nowhere), what it looks
    // for, and what it found last.
    TRung *FSearchRung = nullptr;
    TLadderBlock *FSearchBlock = nullptr;
    QString FToFind;
    TWhatToFind FWhatToFind = wafVariable;
    bool FWholeWord = true;
    TRung *FFoundRung = nullptr;
    TLadderBlock *FFoundBlock = nullptr;
    ILadderEditorView *FEditor = nullptr;
    int FChanges = 0;
};

// Makes the applications' POUs ladder POUs.
void InstallLadderPOUFactory();
