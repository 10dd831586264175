/*
 * Loads a library folder into the program's data types, function groups and available blocks.
 * Documents are first parsed into plain records, then the Load methods turn the records into
 * objects, resolving groups and types by name. Parsed records can come from several stores: those
 * kept for the process, those shared on one thread during a TSharedReads scope, and those a
 * background thread read ahead. ReadAnyDocument picks among them and parses when none has the
 * document. StartReadAhead fills the last store, and EndReadAhead waits for the thread and empties
 * it.
 */
#include "model/library/LibraryReader.h"

#include "model/iec/IECDataTypes.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/ClientFilter.h"
#include "model/library/DocumentHelpers.h"
#include "model/library/FunctionGroups.h"
#include "model/library/LibFormat.h"
#include "model/library/Library.h"
#include "model/library/LibraryRecords.h"
#include "model/xml/XmlStreamParser.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <future>
#include <map>
#include <mutex>

namespace {

TDataTypeKind KindOf(const QString &text)
{
    if (text == QLatin1String("generic"))
        return dtkGeneric;
    if (text == QLatin1String("elementary"))
        return dtkElementary;
    if (text == QLatin1String("user"))
        return dtkUserDefined;
    return dtkUnknown;
}

TParameterBuildType BuildTypeOf(const QString &text)
{
    if (text == QLatin1String("length"))
        return pbtLength;
    if (text == QLatin1String("address+length"))
        return pbtAddressAndLength;
    if (text == QLatin1String("length+address"))
        return pbtLengthAndAddress;
    if (text == QLatin1String("elementLength+address"))
        return pbtOtherElementLengthAndAddress;
    // Missing or unknown text means a plain address.
    return pbtAddress;
}

TBlockParamType ParamTypeOf(const QString &text, TBlockParamType byDefault)
{
    if (text == QLatin1String("variable"))
        return bptVariable;
    if (text == QLatin1String("constant"))
        return bptConstant;
    if (text == QLatin1String("both"))
        return bptBoth;
    return byDefault;
}

TIECAttribute AttributeOf(const QString &text)
{
    if (text == QLatin1String("retain"))
        return atbRetain;
    if (text == QLatin1String("constant"))
        return atbConstant;
    return atbNone;
}

// Letter case is ignored here, while the other words of a definition must match exactly.
TSystemObjectType SystemObjectOf(const QString &text)
{
    if (text.compare(QLatin1String("candevice"), Qt::CaseInsensitive) == 0)
        return sobjCanDevice;
    if (text.compare(QLatin1String("cannetwork"), Qt::CaseInsensitive) == 0)
        return sobjCanNetwork;
    return sobjNone;
}

TLadderEnabling EnablingOf(int value)
{
    // 1 is defined, 2 is the user's choice; any other number, the default 0 included, is
    // automatic.
    return value == 1 ? laeDefined : value == 2 ? laeUserChoice : laeAuto;
}

using L = QLatin1StringView;

TParameterDefinition ReadDefinition(const TXmlRecord &e)
{
    TParameterDefinition d;
    d.FName = ChildElementValue(e, L("name"));
    d.FAttribute = AttributeOf(ChildElementValue(e, L("attribute")));
    // Anything but exactly "in", a missing direction included, makes an output.
    d.FDirection = ChildElementValue(e, L("direction")) == QLatin1String("in") ? dirIn : dirOut;
    d.FDescriptionSource = ChildElementValue(e, L("help"));
    d.FDescription = _(d.FDescriptionSource);
    d.FMultiple = ChildElementBool(e, L("multiple"), false);
    d.FMin = ChildElementInt(e, L("min"), 0);
    d.FInitialIndex = ChildElementInt(e, L("initialIndex"), 1);
    d.FMax = ChildElementInt(e, L("max"), 0);
    d.FAcceptNull = ChildElementBool(e, L("null"), false);
    d.FBuildType = BuildTypeOf(ChildElementValue(e, L("buildType")));
    d.FParamType = ParamTypeOf(ChildElementValue(e, L("paramType")), bptBoth);
    // For the copy indexes -1 stands for a missing value, because 0 is a valid position.
    d.FCopyIndex = ChildElementInt(e, L("dataTypeCopy"), -1);
    d.FQtyCopyIndex = ChildElementInt(e, L("membersQtyCopy"), -1);
    d.FArrayMin = ChildElementInt(e, L("arrayMin"), 0);
    d.FArrayMax = ChildElementInt(e, L("arrayMax"), 0);
    d.FCopyElementLengthIndex = ChildElementInt(e, L("elementLengthCopy"), -1);
    d.FSystemObjectType = SystemObjectOf(ChildElementValue(e, L("systemObject")));
    return d;
}

} // namespace

TLibraryReader::TLibraryReader(TIECDataTypes &dataTypes, TFunctionGroups &groups, TAvailableBlocks &blocks)
    : FDataTypes(dataTypes), FGroups(groups), FBlocks(blocks)
{
}

namespace {

// Records kept from one load to the next while Keep is on. They carry no lock: the read-ahead
// thread leaves ReadAnyDocument before reaching them.
struct TKeptDocuments {
    bool Keep = false;
    // A null record: no document there.
    std::map<std::pair<QString, std::type_index>, std::shared_ptr<const void>> Records;
};

TKeptDocuments &Kept()
{
    static TKeptDocuments kept;
    return kept;
}

} // namespace

void TLibraryReader::KeepDocuments(bool keep)
{
    Kept().Keep = keep;
    // Emptied when switching on as well as off, so keeping starts with fresh documents.
    Kept().Records.clear();
}

namespace {

using TDocumentKey = std::pair<QString, std::type_index>;

// The documents read ahead: filled by the read-ahead thread alone, then
// taken by the reads that follow once it is done.
struct TDocumentsAhead {
    // Guards Done and Records. It must not be held while waiting for Done, since the read-ahead
    // thread takes it to store each record.
    std::mutex Lock;
    std::shared_future<void> Done;
    std::map<TDocumentKey, std::shared_ptr<const void>> Records;
};

TDocumentsAhead &DocumentsAhead()
{
    static TDocumentsAhead ahead;
    return ahead;
}

// Whether this thread is the read-ahead's.
thread_local bool ReadingAhead = false;

// The record read ahead for the document, once, after the read-ahead ended;
// false when it has none.
bool TakeReadAhead(const TDocumentKey &key, std::shared_ptr<const void> &record)
{
    TDocumentsAhead &ahead = DocumentsAhead();
    std::shared_future<void> done;
    {
        const std::lock_guard<std::mutex> lock(ahead.Lock);
        // The future is copied under the lock and waited for outside it. Waiting with the lock
        // held would block the read-ahead thread at its next record, and neither side would go on.
        done = ahead.Done;
    }
    if (!done.valid())
        return false;
    done.wait();
    const std::lock_guard<std::mutex> lock(ahead.Lock);
    const auto found = ahead.Records.find(key);
    if (found == ahead.Records.end())
        return false;
    // The record is handed over and its entry removed. It may be null, which still returns true:
    // the read-ahead already found that there is no such document, so the caller need not look
    // again.
    record = std::move(found->second);
    ahead.Records.erase(found);
    return true;
}

using TAnyDocument = std::shared_ptr<const void>;
using TDocumentRead = std::function<TAnyDocument(TXmlStreamParser &)>;

// The document at the path (without extension) as `read` makes it; null
// when there is none.
TAnyDocument ParseDocument(const QString &path, const TDocumentRead &read)
{
    TAnyDocument record;
    if (const std::optional<QByteArray> data = TLibFormat::GetLibStream(path)) {
        TXmlStreamParser parser(*data);
        // Finish is called even when no root was read, so a malformed document ends in an
        // exception with its position instead of passing for a missing one.
        if (parser.ReadRoot())
            record = read(parser);
        QString message;
        int line = 0;
        int column = 0;
        if (!parser.Finish(&message, &line, &column))
            throw K7Exception(Format(_("Error reading the library document %s (line %d, column %d): %s"),
                                     {QDir::toNativeSeparators(path), line, column, message}));
    }
    return record;
}

// On the read-ahead's thread: the document is read and kept for the load;
// one that fails is left to the load.
TAnyDocument ReadDocumentAhead(const TDocumentKey &key, const TDocumentRead &read)
{
    TAnyDocument record;
    try {
        record = ParseDocument(key.first, read);
    } catch (...) {
        // Nothing is stored for a failed document. The load then finds no entry, parses the
        // document itself and raises the error on its own thread.
        return nullptr;
    }
    TDocumentsAhead &ahead = DocumentsAhead();
    const std::lock_guard<std::mutex> lock(ahead.Lock);
    ahead.Records[key] = record;
    return record;
}

// The records of the reads shared on this thread, while a TSharedReads
// lives; Depth counts the scopes.
struct TSharedRecords {
    // Scopes may nest; the records last until the outermost one ends.
    int Depth = 0;
    std::map<TDocumentKey, TAnyDocument> Records;
};

// One per thread, so it needs no lock, and a scope opened on one thread does not affect reads on
// another.
thread_local TSharedRecords SharedRecords;

} // namespace

TLibraryReader::TSharedReads::TSharedReads()
{
    ++SharedRecords.Depth;
}

TLibraryReader::TSharedReads::~TSharedReads()
{
    // With two nested scopes the inner end takes the depth from 2 to 1 and keeps the records; the
    // outer end reaches 0 and frees them.
    if (--SharedRecords.Depth == 0)
        SharedRecords.Records.clear();
}

void TLibraryReader::StartReadAhead(const std::function<void()> &reads)
{
    // Ends an earlier read-ahead first, so its records cannot mix with the new ones. This has to
    // come before the lock below, because EndReadAhead takes the same lock.
    EndReadAhead();
    TDocumentsAhead &ahead = DocumentsAhead();
    const std::lock_guard<std::mutex> lock(ahead.Lock);
    // The function is captured by copy, since the thread may outlive the caller's argument. The
    // lock is held until Done is set, so a reader sees either no read-ahead or the running one.
    ahead.Done = std::async(std::launch::async, [reads] {
                     // Set on the new thread itself: the flag is per thread, and it sends that
                     // thread's reads to ReadDocumentAhead.
                     ReadingAhead = true;
                     try {
                         reads();
                     } catch (...) {
                         // What failed is read again by the load, which
                         // reports it.
                     }
                 }).share();
}

void TLibraryReader::EndReadAhead()
{
    TDocumentsAhead &ahead = DocumentsAhead();
    std::shared_future<void> done;
    {
        const std::lock_guard<std::mutex> lock(ahead.Lock);
        // Taking the future out makes later reads skip the store. The wait again happens without
        // the lock, so the thread can finish storing.
        done = std::move(ahead.Done);
        ahead.Done = {};
    }
    if (done.valid())
        done.wait();
    const std::lock_guard<std::mutex> lock(ahead.Lock);
    // Records nobody took are dropped once the thread has ended; clearing earlier would let it add
    // more afterwards.
    ahead.Records.clear();
}

// Returns the record of a document, null when there is none. The order is: kept records, records
// shared on this thread, the read-ahead's, and parsing last. What the last two give is put into
// the first two where they are active, null results included, so a missing document is not
// searched for again.
TLibraryReader::TAnyRecord TLibraryReader::ReadAnyDocument(const QString &path, std::type_index kind,
                                                           const std::function<TAnyRecord(TXmlStreamParser &)> &read)
{
    // The record type is part of the key, so one path read as two kinds of record gives two
    // entries. The path is compared as text, so another spelling of it misses the stored record.
    const auto key = std::make_pair(path, kind);
    // Must stay first: it keeps the read-ahead thread away from the unlocked kept records, and
    // from waiting in TakeReadAhead for its own end.
    if (ReadingAhead)
        return ReadDocumentAhead(key, read);
    TKeptDocuments &kept = Kept();
    if (kept.Keep) {
        const auto found = kept.Records.find(key);
        if (found != kept.Records.end())
            return found->second;
    }
    const bool shared = SharedRecords.Depth > 0;
    if (shared) {
        const auto found = SharedRecords.Records.find(key);
        if (found != SharedRecords.Records.end())
            return found->second;
    }
    TAnyRecord record;
    // This waits for the whole read-ahead to end, not just for this document.
    if (!TakeReadAhead(key, record))
        record = ParseDocument(path, read);
    if (kept.Keep)
        kept.Records[key] = record;
    if (shared)
        SharedRecords.Records[key] = record;
    return record;
}

namespace {

// Load and ReadDocuments both build their paths with these helpers, so the keys of a read-ahead
// match those of the load.
QString GroupsDocument(const QString &libraryPath)
{
    return libraryPath + QStringLiteral("/groups");
}

QString TypesDocument(const QString &libraryPath)
{
    return libraryPath + QStringLiteral("/dataTypes");
}

// The folders of the functions and of the function blocks.
std::pair<QString, QString> BlockFolders(const QString &libraryPath)
{
    // An element of the pair is empty when the library has no such folder.
    return {TLibFormat::FindEntry(libraryPath, QStringLiteral("functions")),
            TLibFormat::FindEntry(libraryPath, QStringLiteral("functionblocks"))};
}

} // namespace

// The order matters: blocks look up their group by name and their variants look up data types, so
// groups and types have to be there before the blocks.
void TLibraryReader::Load(const TLibrary &library)
{
    if (const auto groups = ReadDocument(GroupsDocument(library.Path), ReadGroupRecords))
        LoadGroups(*groups);
    if (const auto types = ReadDocument(TypesDocument(library.Path), ReadTypeRecords))
        LoadDataTypes(*types, library.Name);
    const auto [functions, functionBlocks] = BlockFolders(library.Path);
    LoadBlocksOf(functions, bkFunction, library);
    LoadBlocksOf(functionBlocks, bkFunctionBlock, library);
}

// Reads the documents Load would read and drops the results, changing no groups, types or blocks.
// It must follow the same paths and record types as Load, otherwise the load parses the documents
// again.
void TLibraryReader::ReadDocuments(const QString &libraryPath)
{
    ReadDocument(GroupsDocument(libraryPath), ReadGroupRecords);
    ReadDocument(TypesDocument(libraryPath), ReadTypeRecords);
    const auto [functions, functionBlocks] = BlockFolders(libraryPath);
    for (const QString &folder : {functions, functionBlocks})
        if (!folder.isEmpty())
            for (const QString &path : TLibFormat::GetLibsFileName(folder))
                ReadDocument(path, ReadInterfaceRecords);
}

void TLibraryReader::LoadGroups(const TGroupRecords &records)
{
    for (const TXmlRecord &group : records.Groups) {
        const QString name = ChildElementValue(group, L("name"));
        const QString caption = ChildElementValue(group, L("caption"));
        // A group needs both a name and a caption; one without either is skipped, and blocks
        // naming it find no group through it.
        if (!name.isEmpty() && !caption.isEmpty())
            FGroups.Add(name, _(caption));
    }
}

void TLibraryReader::LoadDataTypes(const TTypeRecords &records, const QString &libraryName)
{
    // Types are added in document order, and a parent or member type is looked up at once, so a
    // type has to stand after the library types it refers to.
    for (const TTypeRecord &record : records.Types) {
        const QString name = record.Text(TTypeRecord::Name);
        const QString kind = record.Text(TTypeRecord::Kind);
        // A type without an "enabled" text counts as enabled.
        if (name.isEmpty() || kind.isEmpty() || !ElementBool(record.Text(TTypeRecord::Enabled), true))
            continue;
        const QString identifier = record.Text(TTypeRecord::Identifier);
        TIECDataType *parent = record.Parent ? FDataTypes.Find(*record.Parent) : nullptr;
        // The identifier is cut to its first character, so "INT" becomes "I"; without one it is
        // "?".
        TIECDataType *type = FDataTypes.Add(name, KindOf(kind), libraryName, scLibrary, parent,
                                            identifier.isEmpty() ? QStringLiteral("?") : identifier.left(1),
                                            ElementInt(record.Text(TTypeRecord::Length), 0));
        if (!record.HasMembers)
            continue;
        for (const TXmlRecord &field : record.Members) {
            const QString memberName = ChildElementValue(field, L("name"));
            const QString typeName = ChildElementValue(field, L("dataType"));
            if (!memberName.isEmpty() && !typeName.isEmpty())
                type->AddMember(memberName, FDataTypes.Find(typeName), ChildElementInt(field, L("varLength"), 0));
        }
        // Reset after the last member was added, so that a type with members leaves the load
        // marked as unmodified.
        type->Modified = false;
    }
}

void TLibraryReader::LoadBlocksOf(const QString &folder, TBlockKind kind, const TLibrary &library)
{
    if (folder.isEmpty())
        return;
    // Documents come in the order of GetLibsFileName, and one document may hold several blocks.
    for (const QString &path : TLibFormat::GetLibsFileName(folder))
        if (const auto interfaces = ReadDocument(path, ReadInterfaceRecords))
            for (const TInterfaceRecord &record : interfaces->Interfaces)
                LoadBlock(record, kind, library);
}

void TLibraryReader::LoadBlock(const TInterfaceRecord &record, TBlockKind kind, const TLibrary &library)
{
    const TXmlRecord &e = record.Fields;
    // Without a client list, or with an empty one, the block is open to all. A block refused here
    // leaves no trace in the list.
    if (record.Clients && !ClientsAllowed(*record.Clients))
        return;
    TBlockDeclaration d;
    d.Name = ChildElementValue(e, L("name"));
    // Checked before Add, so an unnamed entry never becomes a block.
    if (d.Name.isEmpty())
        return;
    d.Kind = kind;
    // An unknown or missing group gives null, and the block is still added.
    d.Group = FGroups.Find(ChildElementValue(e, L("group")));
    d.Help = ChildElementValue(e, L("help"));
    d.Description = ChildElementValue(e, L("description"));
    d.AcceptConstant = ChildElementBool(e, L("acceptConstant"), false);
    d.ConstantBytes = ChildElementInt(e, L("constantBytes"), 2);
    d.HasENOVariable = ChildElementBool(e, L("hasENOVar"), true);
    d.AutoEnable = EnablingOf(ChildElementInt(e, L("autoEnable"), 0));
    d.EnableIn = ChildElementValue(e, L("enableIn"));
    d.EnableOut = ChildElementValue(e, L("enableOut"));
    d.Maximum = ChildElementInt(e, L("maximum"), -1);
    // Function blocks left at -1 share one instance list, see TAvailableBlocks::Add.
    d.MaximumId = ChildElementInt(e, L("maximum_id"), -1);
    d.Owner = library.Owner;
    d.LocationName = library.Name;
    d.Scope = scLibrary;
    TAvailableBlock *block = FBlocks.Add(d);
    // What TBlockDeclaration does not carry is set on the block after it was added.
    block->FSpecialBuild = ChildElementBool(e, L("specialBuild"), false);
    if (block->FSpecialBuild)
        block->FSpecialBuildTags = record.SpecialBuildTags;
    block->FExclusiveList = record.ExclusiveList;
    block->FClientList = record.Clients;
    LoadParameters(record, *block);
}

// Fills the block's pins and opcode variants. Definitions go in first, because a variant takes
// missing values from the definition at the same position.
void TLibraryReader::LoadParameters(const TInterfaceRecord &record, TAvailableBlock &block)
{
    // Without a definition the variants are left out too.
    if (!record.HasDefinition)
        return;
    TInterfaceParameters &params = *block.Params;
    // Unnamed definitions are skipped and take no position, so later ones move up by one.
    for (const TXmlRecord &p : record.Definitions)
        if (!ChildElementValue(p, L("name")).isEmpty())
            params.AddDefinition(ReadDefinition(p));
    // A variant needs an opcode element; one whose text is no integer is still made, with opcode
    // -1.
    for (const TVariantRecord &variant : record.Variants)
        if (variant.Fields.Has(L("opcode")))
            LoadVariant(variant, params);
}

// The k-th type of a variant belongs to the k-th definition.
void TLibraryReader::LoadVariant(const TVariantRecord &variant, TInterfaceParameters &params)
{
    TParameterTypeSet *set = params.CreateParameterSet(ChildElementInt(variant.Fields, L("opcode"), -1));
    for (const TXmlRecord &p : variant.Parameters) {
        if (!p.Has(L("dataType")))
            continue;
        // The position is the number of types added so far, so a parameter without a data type
        // uses none up: if the second of three lacks it, the third is matched with definition 1,
        // counted from 0.
        const int k = set->Count();
        // A variant may have more parameters than there are definitions; the extra ones have no
        // definition to fall back on.
        const TParameterDefinition *definition = k < params.DefinitionCount() ? params.Definition(k) : nullptr;
        const QString buildType = ChildElementValue(p, L("buildType"));
        // The element length index and build type come from the parameter itself, else from its
        // definition, else they are -1 and a plain address. An unknown build type text also reads
        // as a plain address and does not fall back on the definition.
        set->AddType(FDataTypes.Find(ChildElementValue(p, L("dataType"))), ChildElementValue(p, L("defaultValue")),
                     ChildElementInt(p, L("elementLengthCopy"), definition ? definition->FCopyElementLengthIndex : -1),
                     buildType.isEmpty() ? (definition ? definition->FBuildType : pbtAddress) : BuildTypeOf(buildType),
                     ChildElementInt(p, L("MaxArraySize"), -1),
                     ChildElementValue(p, L("varType")).compare(QLatin1String("array"), Qt::CaseInsensitive) == 0
                         ? ivtArray
                         : ivtSingle);
    }
}
