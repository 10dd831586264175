#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/MemberTypes.h"
#include "model/log/LogManager.h"
#include "model/pou/POU.h"
#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>
#include <memory>

namespace {

// An entry name less its extension: the prefix of the part's own entries.
QString PrefixOf(const QString &entryName)
{
    return entryName.left(entryName.size() - 3);
}

QString EntryPrefixOf(const QString &entryName)
{
    return entryName.left(entryName.size() - 4);
}

} // namespace

bool TApp::WritePOUs(TXmlWriter &writer, TArchive &archive, const QString &prefix, const QString &folder,
                     const TSaveState &context) const
{
    bool changed = false;
    struct TGroup {
        TPOUKind Kind;
        const char *Group;
        const char *Reference;
        const char *Folder;
    };
    static const TGroup groups[] = {
        {kinProgram, "programs", "program_reference", "programs"},
        {kinFunction, "functions", "function_reference", "functions"},
        {kinFunctionBlock, "function_blocks", "function_block_reference", "function_blocks"}};
    for (const TGroup &group : groups) {
        writer.Start(QLatin1StringView(group.Group));
        for (const auto &pou : FPOUs) {
            if (pou->Kind() != group.Kind)
                continue;
            const QString entry = prefix + QStringLiteral(".pous.") + QLatin1String(group.Folder) + QLatin1Char('.') +
                                  pou->Name() + QStringLiteral(".xml");
            writer.Text(QLatin1StringView(group.Reference), entry);
            changed |= pou->SerializedFileName() != entry;
            pou->GetAsXmlStream(folder, entry, archive, EntryPrefixOf(entry), context);
        }
        writer.End();
    }
    return changed;
}

bool TApp::WriteDataTypes(TXmlWriter &writer, TArchive &archive, const QString &prefix, const TSaveState &context) const
{
    bool changed = false;
    writer.Start(u"data_types");
    for (TIECDataType *type : FDataTypes) {
        const QString entry = prefix + QStringLiteral(".data_types.") + type->Name + QStringLiteral(".xml");
        writer.Text(u"data_type_reference", entry);
        changed |= type->SerializedFileName() != entry;
        type->GetAsXmlStream(entry, archive, context);
    }
    writer.End();
    return changed;
}

void TApp::FollowControllerRename(const QString &oldName, const QString &newName)
{
    // The document names the entries: written again.
    FModified = true;
    for (const auto &pou : FPOUs)
        pou->FollowControllerRename(oldName, newName);
    for (TIECDataType *type : FDataTypes)
        type->SetSerializedFileName(TArchive::RenamedControllerEntry(type->SerializedFileName(), oldName, newName));
}

void TApp::GetAsXmlStream(const QString &folder, const QString &entryName, TArchive &archive, const QString &prefix,
                          const TSaveState &context)
{
    TXmlWriter document(false);
    document.Start(u"app");
    document.Start(u"pous");
    // A renamed POU or data type is stored under a new entry, which the
    // document must name, also when nothing else changed.
    const bool renamedPOU = WritePOUs(document, archive, prefix, folder, context);
    document.End();
    const bool renamedType = WriteDataTypes(document, archive, prefix, context);
    if (!context.Needed(FModified) && !renamedPOU && !renamedType)
        return;
    archive.SaveXml(document.Finish(), entryName);
    FModified = false;
}

struct TApp::TListing {
    struct TPou {
        TPOUKind Kind;
        QString Entry;
    };
    std::vector<TPou> Pous;
    QStringList DataTypes;

    // The entries of the first `pous` (by groups, the kind by the group's
    // name) and the first `data_types` element; false when the document is
    // no well-formed `app` document.
    bool Read(const QByteArray &xml);
};

bool TApp::TListing::Read(const QByteArray &xml)
{
    TXmlStreamParser parser(xml);
    if (!parser.ReadRoot() || !parser.IsNamed(QLatin1StringView("app")))
        return false;
    bool pousRead = false;
    bool typesRead = false;
    while (parser.NextChild(1)) {
        if (!pousRead && parser.IsNamed(QLatin1StringView("pous"))) {
            pousRead = true;
            while (parser.NextChild(2)) {
                TPOUKind kind = kinProgram;
                if (parser.IsNamed(QLatin1StringView("functions")))
                    kind = kinFunction;
                else if (parser.IsNamed(QLatin1StringView("function_blocks")))
                    kind = kinFunctionBlock;
                while (parser.NextChild(3))
                    Pous.push_back({kind, parser.Text()});
            }
        } else if (!typesRead && parser.IsNamed(QLatin1StringView("data_types"))) {
            typesRead = true;
            while (parser.NextChild(2))
                DataTypes << parser.Text();
        }
    }
    return parser.Finish();
}

void TApp::ReadDataTypes(const TListing &listing, TArchive &archive)
{
    std::vector<TIECDataType *> read;
    for (const QString &entry : listing.DataTypes) {
        TIECDataType *type = IECDataTypes().Add(QString(), dtkUserDefined, FName, scApplication, nullptr, QString(), 0);
        type->SetFromXmlStream(entry, archive, PrefixOf(entry));
        if (type->SerializedFileName().isEmpty())
            FUnreadEntries << entry;
        FDataTypes.push_back(type);
        if (!type->SerializedFileName().isEmpty())
            read.push_back(type);
    }
    // A structure listed before the one its member is made of found no
    // type for that member, and would lose it at the next save.
    ResolveMemberTypes(read, [&archive](TIECDataType &type) {
        const QString entry = type.SerializedFileName();
        type.SetFromXmlStream(entry, archive, PrefixOf(entry));
    });
    for (const QString &line : UnknownMemberTypes(read))
        ShowMessageLine(line);
}

namespace {

// POUs read ahead at a time: their documents are parsed in parallel while
// the memory they take stays small.
constexpr size_t PousAhead = 32;
// Enough workers to keep the parsing off the reader's path, few enough to
// leave the machine to others.
constexpr int Parsers = 4;

// The POU's entry and its parts' entries ("<entry less .xml>.*"), from the
// archive's names sorted.
void AddEntriesOf(const QString &entry, const QStringList &sorted, QStringList &names)
{
    names << entry;
    const QString prefix = EntryPrefixOf(entry) + QLatin1Char('.');
    for (auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix); it != sorted.end() && it->startsWith(prefix);
         ++it)
        if (*it != entry)
            names << *it;
}

// Listed POUs First..End with their entries, being read ahead, then
// being parsed into records; an entry of a kind without a reader is left
// to be read when its turn comes.
struct TPouBatch {
    size_t First = 0;
    size_t End = 0;
    TArchive::TPreloading Reading;
    std::unique_ptr<TRecordsAhead> Records;
};

// Takes the batch's entries read and starts parsing them.
void Parse(TArchive &archive, TPouBatch &batch)
{
    QList<QByteArray> records;
    for (const QByteArray &text : archive.Preload(batch.Reading))
        if (TRecordsAhead::Claims(text))
            records.append(text);
    batch.Records = std::make_unique<TRecordsAhead>(records, Parsers);
}

} // namespace

void TApp::ReadPOUs(const TListing &listing, const QString &folder, TArchive &archive, TSaveState &context)
{
    const std::vector<TListing::TPou> &listed = listing.Pous;
    QStringList sorted = listed.empty() ? QStringList() : archive.EntryNames();
    sorted.sort();
    const auto start = [&](size_t first) {
        TPouBatch batch;
        batch.First = first;
        batch.End = std::min(listed.size(), first + PousAhead);
        QStringList names;
        for (size_t i = first; i < batch.End; ++i)
            AddEntriesOf(listed[i].Entry, sorted, names);
        batch.Reading = archive.StartPreload(names);
        return batch;
    };
    // A pipeline: while this batch is read into the model, the next one is
    // parsed and the one after it inflated.
    TPouBatch batch = start(0);
    Parse(archive, batch);
    TPouBatch next = start(batch.End);
    while (batch.First < batch.End) {
        Parse(archive, next);
        TPouBatch after = start(next.End);
        for (size_t i = batch.First; i < batch.End; ++i) {
            TPOU *pou = AddPOU(listed[i].Kind, lagLadder, true);
            pou->SetFromXmlStream(folder, listed[i].Entry, archive, PrefixOf(listed[i].Entry), context);
            if (pou->SerializedFileName().isEmpty())
                FUnreadEntries << listed[i].Entry;
            if (pou->Block())
                pou->UpdateAvailableBlock();
        }
        archive.DropPreloaded(batch.Reading.Names);
        batch = std::move(next);
        next = std::move(after);
    }
}

void TApp::SetFromXmlStream(const QString &folder, const QString &entryName, TArchive &archive, const QString &prefix,
                            TSaveState &context)
{
    FUnreadEntries.clear();
    TListing listing;
    if (!archive.FileExists(entryName) || !listing.Read(archive.LoadXml(entryName))) {
        ShowMessageLine(Format(_("%s Application data corrupted."), {prefix}));
        FUnreadEntries << entryName;
        FModified = false;
        return;
    }
    ReadDataTypes(listing, archive);
    ReadPOUs(listing, folder, archive, context);
    FModified = false;
}
