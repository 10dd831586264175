/*
 * Keeps the rungs of a POU in order and carries them to and from the XML document and its archive
 * entry. The rungs are held through unique pointers, so a `TRung *` handed out stays valid while
 * others are inserted or moved, until its own rung is deleted. Writing and cloning renumber the
 * elements first. The entry name is remembered so that a later save under another name can replace
 * the old entry.
 */
#include "ladder/rungs/Rungs.h"

#include "ladder/rungs/RungRecord.h"
#include "model/archive/Archive.h"
#include "model/archive/DamagedEntries.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/Translate.h"

int TRungs::IndexOf(const TRung *rung) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i) == rung)
            return i;
    return -1;
}

TRung *TRungs::Add()
{
    return Insert(Count());
}

TRung *TRungs::Insert(int index)
{
    // An index outside the list is pulled to the nearest end: with 3 rungs, 10 appends and -1
    // inserts at the front.
    index = std::clamp(index, 0, Count());
    return FItems.insert(FItems.begin() + index, std::make_unique<TRung>())->get();
}

void TRungs::Delete(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

void TRungs::Move(int from, int to)
{
    if (from < 0 || from >= Count())
        return;
    // The target is the position after removal: Move(0, 2) turns A B C into B C A. The check on
    // `from` has ruled out an empty list, for which this clamp would have no valid range.
    to = std::clamp(to, 0, Count() - 1);
    std::unique_ptr<TRung> rung = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(rung));
}

TRung *TRungs::Clone(TRung &source)
{
    // The numbers are the ids that pair a copied element with its source, so they must be fresh
    // before anything is copied.
    source.PrepareBlocksToSave();
    TRung *rung = Add();
    rung->FLabelName = source.FLabelName;
    rung->FComment = source.FComment;
    rung->FSelected = source.FSelected;
    rung->FMustRefreshBlocksWidth = source.FMustRefreshBlocksWidth;
    rung->FCommentHeight = source.FCommentHeight;
    rung->FLabelHeight = source.FLabelHeight;
    for (const TLadderBlock *block : source.LadderBlocks)
        rung->CloneBlock(*block);
    // Links come last because an element may link to one that stands later in the list.
    rung->CloneBlocksConnections(source);
    return rung;
}

QByteArray TRungs::GetAsXmlStream()
{
    TXmlWriter writer(false);
    writer.Start(u"rungs");
    for (const auto &rung : FItems) {
        rung->PrepareBlocksToSave();
        rung->GetAsXmlStream(writer);
    }
    return writer.Finish();
}

void TRungs::GetAsXmlStream(const QString &entryName, bool keepOld, TArchive &archive)
{
    // The old name is passed along only when there is one, it differs and it need not be kept.
    if (entryName == FFileName || FFileName.isEmpty() || keepOld)
        archive.SaveXml(GetAsXmlStream(), entryName);
    else
        archive.SaveXml(GetAsXmlStream(), entryName, FFileName);
    FFileName = entryName;
}

void TRungs::SetFromXmlStream(const QByteArray &document, const QString &entryName, const QString &prefix,
                              TSaveState &context)
{
    const std::unique_ptr<TRungsRecord> record =
        TakeDocumentRecord<TRungsRecord>(document, QLatin1StringView("rungs"), ReadRungsRecord);
    if (!record) {
        ReportDamagedEntry(Format(_("%s user code corrupted."), {prefix}));
        return;
    }
    FFileName = entryName;
    // Reading appends, so the rungs already held count too; call Clear first to replace them.
    FItems.reserve(FItems.size() + record->Rungs.size());
    for (const TRungRecord &rung : record->Rungs)
        Add()->SetFromXmlStream(rung, context);
}

void TRungs::SetFromXmlStream(const QString &entryName, TArchive &archive, const QString &prefix, TSaveState &context)
{
    // A missing entry is as damaged as a wrong root.
    const QByteArray document = archive.FileExists(entryName) ? archive.LoadXml(entryName) : QByteArray();
    SetFromXmlStream(document, entryName, prefix, context);
}
