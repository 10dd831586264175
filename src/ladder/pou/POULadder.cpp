/*
 * Implements a POU written as ladder rungs: its editor window, its storage in the project archive,
 * its function-block instances and its vertical scrolling. A POU is spread over several archive
 * entries, one for its header, one for each variable list and one for the rungs, and saving
 * rewrites only those that need it. The editor is optional, so code that touches it tests FEditor
 * first. Edits go through SetModified, which also tells the controller, while loading and saving
 * use StoreModified to set the flag alone. Scrolling is kept as a reference rung plus RlPosition,
 * the row where that rung starts in the view.
 */
#include "ladder/pou/POULadder.h"

#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/pou/PouRecord.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/library/AvailableBlock.h"
#include "model/log/LogManager.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/InstanceMap.h"
#include "model/pou/POUFactory.h"
#include "model/services/NameChecks.h"
#include "model/services/NewGuid.h"
#include "model/settings/Settings.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

// The variable lists with their references in the POU's document and the
// endings of their entries.
struct TPart {
    const char *Reference;
    const char *Suffix;
    // Gives null when the POU has no such list, so users of the table test the result before using
    // it.
    TPOUReferences *(*List)(const TPOU &pou);
};

// SetFromXmlStream repeats these reference names in its own table; a name changed in one place has
// to change in the other, or the list is no longer read back.
constexpr TPart Parts[] = {
    {"local_variables_reference", ".variables.local",
     [](const TPOU &p) -> TPOUReferences * { return p.LocalVariables(); }},
    {"external_variables_reference", ".variables.external",
     [](const TPOU &p) -> TPOUReferences * { return p.ExternalVariables(); }},
    {"fb_variables_reference", ".variables.fbinstance",
     [](const TPOU &p) -> TPOUReferences * { return p.FBInstances(); }},
    {"parameters_reference", ".variables.parameters", [](const TPOU &p) -> TPOUReferences * { return p.Parameters(); }},
};

// The entry of a part document named after the POU's own entry.
QString PartEntry(const QString &pouEntry, const char *suffix)
{
    QString prefix = pouEntry;
    // "Main.xml" with ".variables.local" becomes "Main.variables.local.xml"; the old ending has to
    // go first, or it would end up in the middle of the name.
    if (prefix.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        prefix.chop(4);
    return prefix + QLatin1String(suffix) + QStringLiteral(".xml");
}

// A variable copied with rungs; a global one also names its direct address.
void WriteCopiedVariable(TXmlWriter &writer, const TIECReference &reference)
{
    writer.Start(u"reference");
    reference.WriteClipboardFields(writer);
    if (const auto *global = dynamic_cast<const TIECGlobalVariable *>(&reference))
        writer.Text(u"iecName", global->IECName);
    writer.End();
}

} // namespace

TPOULadder::TPOULadder(TPOUKind kind, IControllerHost *controller, const QString &name, TPOUOwner owner)
    : TPOU(kind, controller, owner)
{
    SetLanguage(lagLadder);
    StoreName(name);
    FZoom = Settings().ide.zoom;
    // A new POU counts as modified so that the first save writes it. StoreModified sets only the
    // flag and does not mark the project unsaved.
    StoreModified(true);
}

TPOULadder::~TPOULadder()
{
    // The window's close handler still reaches the rungs and the cursor.
    CloseEditor();
}

void TPOULadder::CloseEditor()
{
    if (!FEditor)
        return;
    ILadderEditorView *editor = FEditor;
    // The pointer is cleared before the page is closed. If closing calls back into EditorClosed or
    // Repaint, they find no editor and do nothing, and the page is not closed twice.
    FEditor = nullptr;
    SetForm(nullptr);
    if (ILadderWindows *windows = LadderWindows())
        windows->CloseTabForm(*editor);
}

// The counterpart of CloseEditor for a page that is closed from the window's side: it only forgets
// the pointer. A view other than the current one is ignored.
void TPOULadder::EditorClosed(const ILadderEditorView &view)
{
    if (FEditor != &view)
        return;
    FEditor = nullptr;
    SetForm(nullptr);
}

void TPOULadder::CreateForm()
{
    ILadderWindows *windows = LadderWindows();
    if (!windows)
        return;
    FEditor = windows->CreateTab(*this);
    SetForm(FEditor);
    // CreateTab may return null; the POU then simply stays without an editor.
    if (FEditor)
        FEditor->SetCaption(Name());
    // A cursor that stands on no element is put in front of the rung's first block, with nothing
    // on its left.
    if (FCurrentRung && !Cursor.FLadderBlock) {
        Cursor.FLeftLadderBlock = nullptr;
        Cursor.FRightLadderBlock = FCurrentRung->GetFirstBlock();
    }
    Repaint();
}

void TPOULadder::Show()
{
    if (FEditor) {
        if (ILadderWindows *windows = LadderWindows())
            windows->ShowTabForm(*FEditor);
    } else
        CreateForm();
    Repaint();
    FRungPartSelection = rpsNone;
}

void TPOULadder::Repaint() const
{
    if (FEditor)
        FEditor->Repaint();
}

void TPOULadder::Hide()
{
    CloseEditor();
}

// Nothing is removed at once: the entries are queued with the controller for its next save.
// Without a controller there is nowhere to queue them.
void TPOULadder::SetForDeletion()
{
    IControllerHost *controller = Controller();
    if (!controller)
        return;
    // Some lists do not remember the entry they were read from: the entry
    // named after the POU's stored one goes too.
    for (const TPart &part : Parts) {
        const TPOUReferences *list = part.List(*this);
        if (list && !list->SerializedFileName().isEmpty())
            controller->DeleteEntryAtNextSave(list->SerializedFileName());
        else if (list && !SerializedFileName().isEmpty())
            controller->DeleteEntryAtNextSave(PartEntry(SerializedFileName(), part.Suffix));
    }
    if (!Rungs.SerializedFileName().isEmpty())
        controller->DeleteEntryAtNextSave(Rungs.SerializedFileName());
    if (!SerializedFileName().isEmpty())
        controller->DeleteEntryAtNextSave(SerializedFileName());
}

// Tells whether the save can skip this POU entirely. Its conditions have to stay in step with
// those of GetAsXmlStream; one missing here would leave a change unsaved.
bool TPOULadder::StoredAsItStands(const QString &entryName, const TArchive &archive, const TSaveState &context) const
{
    // The same conditions as the writing below, tested before any document
    // is built: a save with a few POUs changed passes every other one.
    if (context.SaveEverything() || Modified() || !HadGuidOnOpenning() || context.RepairedGuid())
        return false;
    for (const TPart &part : Parts) {
        const TPOUReferences *list = part.List(*this);
        // An external variable list is written at every save, modified or not, so a POU that has
        // one is not skipped.
        if (list && (list->Modified() || list == ExternalVariables()))
            return false;
    }
    // A changed entry name means the POU moved, and a missing entry means the target archive does
    // not hold it yet; both need a write.
    return entryName == SerializedFileName() && archive.FileExists(entryName);
}

void TPOULadder::GetAsXmlStream(const QString &, const QString &entryName, TArchive &archive, const QString &prefix,
                                const TSaveState &context)
{
    if (StoredAsItStands(entryName, archive, context))
        return;
    // The entries of the name last stored stay when another POU now bears
    // that name.
    QString storedName = SerializedFileName();
    if (storedName.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        storedName.chop(4);
    // The POU's own name is the last dotted part: "Plc.Main.xml" loses its ending above and gives
    // "Main" here.
    storedName = storedName.section(QLatin1Char('.'), -1);
    const TApp *app = Controller() ? Controller()->App() : nullptr;
    const TPOU *bearer = app && !storedName.isEmpty() ? app->Find(storedName) : nullptr;
    const bool keepOld = bearer && bearer != this;

    const bool everything = context.SaveEverything();
    // A POU read without a GUID, or given a new one, has its instance list and rungs written again
    // even if nobody edited them.
    const bool repaired = !HadGuidOnOpenning() || context.RepairedGuid();
    TXmlWriter document(false);
    document.Start(u"pou");
    document.Text(u"name", Name());
    document.Integer(u"kind", Kind());
    document.Integer(u"owner", Owner());
    document.Integer(u"language", Language());
    document.Text(u"guid", Guid());
    document.Start(u"variables");
    const QString &storedEntry = SerializedFileName();
    for (const TPart &part : Parts) {
        TPOUReferences *list = part.List(*this);
        const QString reference = prefix + QLatin1String(part.Suffix) + QStringLiteral(".xml");
        // The document names all four entries, including those of lists the POU does not have or
        // that are not written this time.
        document.Text(QLatin1StringView(part.Reference), reference);
        const bool isInstances = list && list == FBInstances();
        const bool isExternals = list && list == ExternalVariables();
        if (!list || !(everything || list->Modified() || isExternals || (isInstances && repaired)))
            continue;
        // A list that does not remember its entry leaves the one named after
        // the POU's old name behind: it goes, unless another POU bears that
        // name now.
        const QString left = list->SerializedFileName().isEmpty() && !storedEntry.isEmpty() && !keepOld
                                 ? PartEntry(storedEntry, part.Suffix)
                                 : QString();
        list->GetAsXmlStream(reference, keepOld, archive);
        // The comparison with the new entry matters when the name did not change: without it the
        // list just written would be deleted.
        if (!left.isEmpty() && left != reference && archive.FileExists(left))
            archive.DeleteFile(left);
    }
    document.End();
    const QString code = CodeEntryName(prefix);
    document.Text(u"code_reference", code);
    if (everything || Modified() || repaired)
        Rungs.GetAsXmlStream(code, keepOld, archive);

    const QString &old = SerializedFileName();
    if (!archive.FileExists(old) || entryName != old || !HadGuidOnOpenning() || Modified() || everything) {
        // The old entry is handed over only when the POU has moved and no other POU bears the
        // stored name; otherwise that other POU could lose its document.
        if (entryName != old && !old.isEmpty() && !keepOld)
            archive.SaveXml(document.Finish(), entryName, old);
        else
            archive.SaveXml(document.Finish(), entryName);
    }
    // From here on the archive matches the memory. These three settings let StoredAsItStands skip
    // the POU at the next save, so they have to come after the writing.
    SetHadGuidOnOpenning(true);
    SetSerializedFileName(entryName);
    StoreModified(false);
}

void TPOULadder::ReadKindAndOwner(const TXmlRecord &root)
{
    bool ok = false;
    const int owner = root.Text(QLatin1StringView("owner")).toInt(&ok);
    // An owner that is missing, not a number or out of range leaves the one the POU was created
    // with.
    if (ok && owner >= ownSystem && owner <= ownUser)
        StoreOwner(TPOUOwner(owner));
    // The kind is fixed when the application creates the POU from the group
    // that lists it, with the variable collections and the available block
    // of that kind. A document that names another kind cannot change it
    // without leaving the POU without the collections its kind needs; it is
    // reported and the POU stays what its group says.
    const int kind = root.Text(QLatin1StringView("kind")).toInt(&ok);
    if (ok && kind != Kind())
        ShowMessageLine(Format(_("%s is stored as another kind of POU; it is kept as listed."), {Name()}));
}

void TPOULadder::SetFromXmlStream(const QString &, const QString &entryName, TArchive &archive, const QString &prefix,
                                  TSaveState &context)
{
    // The record stays null when the entry is missing or cannot be read as a POU document. That is
    // reported below, before any field of this POU has been changed.
    const std::unique_ptr<TPouRecord> record =
        archive.FileExists(entryName)
            ? TakeDocumentRecord<TPouRecord>(archive.LoadXml(entryName), QLatin1StringView("pou"), ReadPouRecord)
            : nullptr;
    // The name also names the build's files of the POU: a name that could
    // lead out of the project's folder leaves the POU unread.
    const QString name = record ? record->Fields.Text(QLatin1StringView("name")).toString() : QString();
    if (!record || (!name.isEmpty() && !IsPlainFileName(name))) {
        ShowMessageLine(Format(_("%s Application data corrupted."), {prefix}));
        return;
    }
    SetSerializedFileName(entryName);
    // The base method is called by name because the override marks the POU modified and the
    // project unsaved, which loading must not do.
    if (!name.isEmpty())
        TPOU::SetName(name);
    const TXmlRecord &root = record->Fields;
    ReadKindAndOwner(root);
    bool ok = false;
    const int language = root.Text(QLatin1StringView("language")).toInt(&ok);
    if (ok && language >= lagNone && language <= lagIL)
        SetLanguage(TPOULanguage(language));
    const QString guid = root.Text(QLatin1StringView("guid")).toString();
    // Records whether the document had a GUID before one is made up below. A made-up GUID exists
    // only in memory, and this flag makes the next save write it.
    SetHadGuidOnOpenning(!guid.isEmpty());
    SetGuid(guid.isEmpty() ? NewGuidText() : guid);
    SetInitialGuid(Guid());

    const std::pair<const char *, TPOUReferences *> lists[] = {
        {"local_variables_reference", LocalVariables()},
        {"external_variables_reference", ExternalVariables()},
        {"fb_variables_reference", FBInstances()},
        {"parameters_reference", Parameters()},
    };
    for (const auto &[reference, list] : lists) {
        const QLatin1StringView field(reference);
        if (!record->References.Has(field) || !list)
            continue;
        const QString entry = record->References.Text(field).toString();
        // The third argument is the entry without ".xml". The minimum guards short names, since
        // chopping more characters than there are is not allowed: "ab" gives an empty text.
        list->SetFromXmlStream(entry, archive, entry.chopped(std::min<qsizetype>(4, entry.size())));
    }
    if (root.Has(QLatin1StringView("code_reference"))) {
        Rungs.SetFromXmlStream(root.Text(QLatin1StringView("code_reference")).toString(), archive, prefix, context);
        if (Rungs.Count() > 0) {
            // The view and the cursor start at the first rung, in front of its first element; a
            // rung without elements leaves both neighbours null.
            FCurrentRung = FReferenceRung = Rungs.Items(0);
            Cursor.FLadderBlock = nullptr;
            Cursor.FLeftLadderBlock = nullptr;
            Cursor.FRightLadderBlock =
                FCurrentRung->LadderBlocks.Count() > 0 ? FCurrentRung->LadderBlocks.Items(0) : nullptr;
        }
    }
    // Comes last, so that nothing set while loading leaves the POU marked as changed.
    StoreModified(false);
}

// Visits the function-block boxes of the rungs and also those of a paste still in progress, so
// that instance names and indexes already given to pasted boxes count as taken. The style test is
// what makes the static cast valid.
template <class Visit> void TPOULadder::ForEachFunctionBlock(Visit visit) const
{
    for (int i = 0; i < Rungs.Count(); ++i)
        for (TLadderBlock *block : Rungs.Items(i)->LadderBlocks)
            if (block->Style() == lbsFunctionBlock)
                visit(*static_cast<TLadderFunctionBlock *>(block));
    for (TLadderFunctionBlock *box : PendingPastedBoxes)
        visit(*box);
}

// A user block is matched by identity. Other blocks are matched by MaximumId, so two different
// blocks with the same id count as one kind and share their count.
bool TPOULadder::IsInstanceOf(const TLadderFunctionBlock &box, const TAvailableBlock *block) const
{
    if (!box.Block || !block)
        return false;
    if (block->Owner == loUser)
        return box.Block == block;
    return box.MaximumId == block->FMaximumId;
}

void TPOULadder::FillUsedFBInstance(TInstanceMap &map, const TAvailableBlock *block)
{
    ForEachFunctionBlock([&](const TLadderFunctionBlock &box) {
        // A box whose block is unresolved marks nothing, even if its MaximumId would match.
        if (box.Block && box.MaximumId == block->FMaximumId)
            map.Mark(box.InstanceIndex);
    });
}

int TPOULadder::GetUsedFBInstanceCount(const TAvailableBlock *block)
{
    int count = 0;
    ForEachFunctionBlock([&](const TLadderFunctionBlock &box) { count += IsInstanceOf(box, block) ? 1 : 0; });
    return count;
}

// The flags are only ever raised, so one pair can be passed through several POUs to gather the
// answer; the caller has to start them at false. The index is compared whatever the type of the
// box.
void TPOULadder::HasSpecificFBInstance(int instanceIndex, const QString &instanceName, bool &hasName, bool &hasIndex)
{
    ForEachFunctionBlock([&](const TLadderFunctionBlock &box) {
        hasIndex = hasIndex || box.InstanceIndex == instanceIndex;
        hasName = hasName || box.InstanceName == instanceName;
    });
}

void TPOULadder::RenameBoxes(const std::function<bool(const TLadderFunctionBlock &)> &matches, const QString &newName)
{
    bool changed = false;
    ForEachFunctionBlock([&](TLadderFunctionBlock &box) {
        if (matches(box)) {
            box.InstanceName = newName;
            changed = true;
        }
    });
    // One repaint after the walk serves all renamed boxes, and none is asked for when nothing
    // matched.
    if (changed)
        Repaint();
}

// Matches on type and old name together, so an instance of another type with the same name is left
// alone. The unnamed number plays no part.
void TPOULadder::RenameFBInstances(const QString &fbType, int, const QString &oldName, const QString &newName)
{
    RenameBoxes([&](const TLadderFunctionBlock &box) { return box.Name == fbType && box.InstanceName == oldName; },
                newName);
}

void TPOULadder::RenameFBInstances(const QString &instanceGuid, const QString &newName)
{
    RenameBoxes([&](const TLadderFunctionBlock &box) { return box.Guid == instanceGuid; }, newName);
}

void TPOULadder::SetModified(bool value)
{
    StoreModified(value);
    // Only changes are counted and reported to the controller; clearing the flag does neither.
    if (value)
        ++FChanges;
    if (value && Controller())
        Controller()->SetProjectUnsaved();
}

// Pending pasted boxes are marked as well, so boxes pasted together do not get the same index. The
// search is bounded by the block's FMaximum.
int TPOULadder::NextFreeInternalFunctionBlockInstance(const TAvailableBlock *block)
{
    TInstanceMap map(1024);
    FillUsedFBInstance(map, block);
    return map.FirstFree(block->FMaximum);
}

void TPOULadder::GetCurrentVariableName(QString &text)
{
    text.clear();
    const TLadderBlock *block = FCurrentRung ? Cursor.FLadderBlock : nullptr;
    if (!block)
        return;
    if (block->Style() == lbsContact || block->Style() == lbsCoil) {
        text = static_cast<const TLadderSimpleBlock *>(block)->Variable;
        return;
    }
    const auto *box = dynamic_cast<const TLadderComplexBlock *>(block);
    // A box without connectors has no operand to show.
    if (!box || box->Connectors.Count() == 0)
        return;
    // A function block with no pin chosen yields an empty text, whereas another box falls back to
    // its first pin.
    if (box->Style() == lbsFunctionBlock && FLastBlockCommentIndex < 0)
        return;
    int index = 0;
    // While an operand is edited its own index decides, and one outside the pins falls back to 0:
    // index 7 on a box with five pins reads the first pin.
    if (FIsEditingParam)
        index = IndexEditParam >= 0 && IndexEditParam < box->Connectors.Count() ? IndexEditParam : 0;
    else {
        if (block == FLastBlockComment && FLastBlockCommentIndex >= 0 &&
            FLastBlockCommentIndex < box->Connectors.Count())
            index = FLastBlockCommentIndex;
        // Remembers the pin actually used, so an index left over from another box or out of range
        // is replaced by 0.
        FLastBlockCommentIndex = index;
    }
    text = box->Connectors.Items(index)->FVarName;
}

void TPOULadder::SetName(const QString &name)
{
    TPOU::SetName(name);
    SetModified(true);
}

void TPOULadder::FollowControllerRename(const QString &oldName, const QString &newName)
{
    TPOU::FollowControllerRename(oldName, newName);
    // The rungs remember an archive entry of their own, which the base class's rename does not
    // reach.
    Rungs.SetSerializedFileName(TArchive::RenamedControllerEntry(Rungs.SerializedFileName(), oldName, newName));
}

bool TPOULadder::ExistsUsedBlock(const QString &blockName)
{
    for (int i = 0; i < Rungs.Count(); ++i)
        for (const TLadderBlock *block : Rungs.Items(i)->LadderBlocks)
            if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(block); box && box->Name == blockName)
                return true;
    return false;
}

void TPOULadder::GetUsedFunctionsNames(QStringList &names)
{
    std::vector<const TPOU *> visited;
    CollectUsedFunctionsNames(names, visited);
}

// Follows the calls depth first. The POU enters the visited list before its rungs are walked, so
// when A calls B and B calls A the walk stops at the second A.
void TPOULadder::CollectUsedFunctionsNames(QStringList &names, std::vector<const TPOU *> &visited) const
{
    visited.push_back(this);
    TApp *app = Controller() ? Controller()->App() : nullptr;
    for (int i = 0; i < Rungs.Count(); ++i)
        for (const TLadderBlock *block : Rungs.Items(i)->LadderBlocks) {
            const TLadderComplexBlock *box = AsComplexBlock(block);
            if (!box || box->Scope != scApplication)
                continue;
            // The name is added before the visited test, so a function called twice is listed
            // twice. A function block's name is not added, but its body is still searched.
            if (box->Style() == lbsFunction)
                names << box->Name;
            TPOU *called = app ? app->Find(box->Name) : nullptr;
            if (!called || std::find(visited.cbegin(), visited.cend(), called) != visited.cend())
                continue;
            if (const auto *ladder = dynamic_cast<const TPOULadder *>(called))
                ladder->CollectUsedFunctionsNames(names, visited);
            else
                called->GetUsedFunctionsNames(names);
        }
}

// A function block's GUID is remade through the application; any other kind, or a POU without an
// application, simply takes a fresh one.
void TPOULadder::ModifyGuid()
{
    SetModified(true);
    TApp *app = Controller() ? Controller()->App() : nullptr;
    if (Kind() == kinFunctionBlock && app)
        app->RemadeFBGuid(this);
    else
        SetGuid(NewGuidText());
}

// Drops the pointers to the block but keeps the boxes and their names. Code that reads Block
// therefore has to allow for null, as IsInstanceOf does.
void TPOULadder::ClearReferences(const TAvailableBlock *block)
{
    for (int i = 0; i < Rungs.Count(); ++i)
        for (TLadderBlock *element : Rungs.Items(i)->LadderBlocks)
            if (auto *box = dynamic_cast<TLadderComplexBlock *>(element); box && box->Block == block)
                box->Block = nullptr;
}

void TPOULadder::RenameBlocks(TPOU *renamed, const QString &oldName, const QString &newName)
{
    const bool function = renamed && renamed->Kind() == kinFunction;
    bool changed = false;
    for (int i = 0; i < Rungs.Count(); ++i)
        for (TLadderBlock *element : Rungs.Items(i)->LadderBlocks) {
            auto *box = dynamic_cast<TLadderComplexBlock *>(element);
            if (!box || box->Name != oldName)
                continue;
            box->Name = newName;
            // The width of a box can depend on the name it shows, so the rung's widths have to be
            // worked out again.
            Rungs.Items(i)->FMustRefreshBlocksWidth = true;
            changed = true;
            // A function's result pin bears the function's name.
            for (int c = 0; function && c < box->Connectors.Count(); ++c)
                if (TLadderConnector *pin = box->Connectors.Items(c); pin->FParamName == oldName)
                    pin->FParamName = newName;
        }
    bool instances = false;
    // The instance list stores the type by name, so it has to follow the rename of a function
    // block too. The renamed POU itself is left out.
    if (renamed && renamed->Kind() == kinFunctionBlock && renamed != this && FBInstances())
        for (int i = 0; i < FBInstances()->Count(); ++i)
            if (TIECFunctionBlockInstance *instance = FBInstances()->GetItem(i); instance->FBType == oldName) {
                instance->FBType = newName;
                instances = true;
            }
    if (instances) {
        FBInstances()->SetModified();
        ShowFBVariables();
    }
    if (changed || instances) {
        SetModified(true);
        Repaint();
    }
}

void TPOULadder::ShowFBVariables() const
{
    if (FEditor)
        FEditor->ShowFBVariables();
}

void TPOULadder::CreateFBInstancesOfRung(const TRung &rung)
{
    TIECFunctionBlockInstances *instances = FBInstances();
    if (!instances)
        return;
    for (const TLadderBlock *block : rung.LadderBlocks) {
        if (block->Style() != lbsFunctionBlock)
            continue;
        const auto &box = static_cast<const TLadderFunctionBlock &>(*block);
        // The resolved block's name is preferred as the type; an unresolved box falls back to the
        // name it carries itself.
        instances->Add(box.InstanceName, box.Block ? box.Block->Name : box.Name, box.Guid, QString(),
                       box.InstanceIndex);
        ShowFBVariables();
    }
}

void TPOULadder::DeleteFBInstancesOfRung(const TRung &rung)
{
    SetModified(true);
    for (const TLadderBlock *block : rung.LadderBlocks)
        if (block->Style() == lbsFunctionBlock)
            DeleteInstance(static_cast<const TLadderFunctionBlock &>(*block));
}

// Sums the rung heights in grid rows and splits them around the reference rung. With a spacing of
// 1 and heights 3, 4 and 5, the second rung being the reference, the total is 15, of which 4 lie
// above and 15 - 4 - 4 = 7 below, the reference rung's own spacing included.
void TPOULadder::RefreshHeight()
{
    if (FIsPaintingOnline)
        return;
    FHeight = FHeightUp = FHeightDown = 0;
    if (FReferenceRung) {
        for (int i = 0; i < Rungs.Count(); ++i) {
            if (Rungs.Items(i) == FReferenceRung)
                FHeightUp = FHeight;
            FHeight += Rungs.Items(i)->Height + RungSpacing;
        }
        FHeightDown = FHeight - FReferenceRung->Height - FHeightUp;
    }
    SetVerticalScrollPosition();
}

void TPOULadder::SetVerticalScrollPosition()
{
    if (!FEditor)
        return;
    TLadderScrollBar &bar = FEditor->VerticalScrollBar();
    bar.PageSize = 0;
    bar.Max = FHeight;
    // A pixel height of 600 with a Stepy of 20 shows 30 rows. The test avoids a division by zero.
    const int visibleRows = Stepy > 0 ? bar.PixelHeight / Stepy : 0;
    bar.LargeChange = visibleRows;
    // When everything fits, the page covers the whole range and there is nothing left to scroll.
    bar.PageSize = visibleRows >= FHeight ? bar.Max : visibleRows;
    // RlPosition is zero or negative once the reference rung starts at or above the top of the
    // view: 4 rows above it and an RlPosition of -2 give position 6.
    bar.Position = FHeightUp - RlPosition;
}

// Moves the view to the requested row by shifting RlPosition and choosing a new reference rung. It
// returns the position after the limit at the end is applied; the bar's own Position is not
// changed here.
int TPOULadder::VerticalScroll(int requested)
{
    if (!FEditor)
        return 0;
    TLadderScrollBar &bar = FEditor->VerticalScrollBar();
    if (!FReferenceRung)
        return bar.Position;
    // With the last page already in view, a request to go further down is turned into no movement.
    if (bar.Position + bar.PageSize - 1 >= bar.Max && requested > bar.Position)
        requested = bar.Position;
    const int delta = requested - bar.Position;
    RlPosition -= delta;
    int index = Rungs.IndexOf(FReferenceRung);
    if (delta > 0) {
        // Rungs that have wholly left the top are passed over. From 0, a move of 5 gives -5; a
        // rung of height 3 with spacing 1 takes it to -1, and a next rung of height 4 still shows,
        // so the loop stops. The last rung always stays as reference.
        while (index < Rungs.Count() - 1 && RlPosition + Rungs.Items(index)->Height + RungSpacing <= 0) {
            RlPosition += Rungs.Items(index)->Height + RungSpacing;
            ++index;
        }
    } else if (delta < 0) {
        // A positive value means a gap above the reference rung, so earlier rungs are brought in:
        // at 2, a previous rung of height 3 with spacing 1 gives -2. At the first rung the gap is
        // closed instead.
        while (RlPosition > 0) {
            if (index == 0) {
                RlPosition = 0;
                break;
            }
            --index;
            RlPosition -= Rungs.Items(index)->Height + RungSpacing;
        }
    }
    FReferenceRung = Rungs.Items(index);
    Repaint();
    return requested;
}

void TPOULadder::HorizontalScroll()
{
}

void InstallLadderPOUFactory()
{
    SetPOUFactory([](TPOUKind kind, IControllerHost *controller, TPOUOwner owner) -> std::unique_ptr<TPOU> {
        // The POU starts without a name; reading its document or calling SetName gives it one.
        return std::make_unique<TPOULadder>(kind, controller, QString(), owner);
    });
}

void TPOULadder::GetVariablesAsXmlStream(TXmlWriter &writer, int firstIndex, int lastIndex) const
{
    writer.Start(u"variables");
    // The range is clipped to the existing rungs, so -1 to 2 in a POU with two rungs covers rungs
    // 0 and 1.
    for (int i = std::max(0, firstIndex); i <= lastIndex && i < Rungs.Count(); ++i)
        for (const TLadderBlock *block : Rungs.Items(i)->LadderBlocks)
            if (const auto *simple = dynamic_cast<const TLadderSimpleBlock *>(block)) {
                // Contacts and coils export whatever variable their name resolves to, global ones
                // included, while box pins below export local variables only. A variable used by
                // several elements is written once for each use.
                if (const TIECReference *reference = FindVariableReference(simple->Variable))
                    WriteCopiedVariable(writer, *reference);
            } else if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(block)) {
                for (int c = 0; c < box->Connectors.Count(); ++c)
                    if (const TIECReference *local = FindLocalVariable(box->Connectors.Items(c)->FVarName))
                        local->GetAsXmlStream(writer);
            }
    writer.End();
}
