/*
 * Builds ladder elements in code, carries a rung to XML text and back, and checks that its links
 * agree on both sides. RungText and ReadRungText are the two halves of a round trip. The Add
 * functions only create and fill elements: the caller links them afterwards, and CheckLinks can
 * then confirm the resulting graph.
 */
#include "support/LadderBuild.h"

#include "ladder/rungs/Rung.h"
#include "ladder/rungs/RungRecord.h"
#include "model/library/SystemLibraries.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"

namespace K7Test {

TLoadedLibraries::TLoadedLibraries()
{
    LoadSystemLibraries(QStringLiteral("K7M"), QStringLiteral(K7_PROGRAM_DIR_BUILD "/lib/system"));
}

TLoadedLibraries::~TLoadedLibraries()
{
    FreeSystemLibraries();
}

QByteArray RungText(TRung &rung)
{
    TXmlWriter writer(false);
    // The blocks are prepared before the rung is written, since this step renumbers them and the
    // text must carry the new numbers.
    rung.PrepareBlocksToSave();
    rung.GetAsXmlStream(writer);
    return writer.Finish();
}

bool ReadRungText(const QByteArray &text, TRung &rung, TSaveState &context)
{
    TXmlStreamParser parser(text);
    TRungRecord record;
    const bool isRung = parser.ReadRoot() && parser.IsNamed(QLatin1StringView("rung"));
    if (isRung)
        ReadRungRecord(parser, record);
    // Finish is called even when the root is another element. The rung and the context are touched
    // only below this test, so a text that fails leaves both as they were.
    if (!parser.Finish() || !isRung)
        return false;
    rung.SetFromXmlStream(record, context);
    return true;
}

TLadderContact *AddContact(TLadderBlocks &blocks, const QString &variable, TIECContactStyle style)
{
    // The unchecked cast relies on lbsContact making a TLadderContact; the list keeps the element,
    // and the caller gets a pointer for linking.
    auto *contact = static_cast<TLadderContact *>(blocks.Add(lbsContact));
    contact->Variable = variable;
    contact->ContactStyle = style;
    return contact;
}

TLadderCoil *AddCoil(TLadderBlocks &blocks, const QString &variable, TIECCoilStyle style)
{
    auto *coil = static_cast<TLadderCoil *>(blocks.Add(lbsCoil));
    coil->Variable = variable;
    coil->CoilStyle = style;
    return coil;
}

QString CheckLinks(const TLadderBlocks &blocks)
{
    // The first broken relation ends the check, so the text describes one fault even if there are
    // several.
    for (const TLadderBlock *block : blocks) {
        const TLadderBlock *links[] = {block->FLeftFromBlock, block->FLeftToBlock, block->FRightFromBlock,
                                       block->FRightToBlock};
        // Null links pass, as an element need not use all four. Strangers are ruled out here
        // before the checks below follow the pointers.
        for (const TLadderBlock *link : links) {
            if (link == block)
                return Format("element %d links to itself", {block->Number});
            if (link && blocks.IndexOf(link) < 0)
                return Format("element %d links outside the rung", {block->Number});
        }
        // Each link is either the series pair or one of the branch pairs.
        if (const TLadderBlock *left = block->FLeftFromBlock)
            if (left->FRightToBlock != block && left->FLeftToBlock != block)
                return Format("left link of %d not returned", {block->Number});
        if (const TLadderBlock *right = block->FRightToBlock)
            if (right->FLeftFromBlock != block && right->FRightFromBlock != block)
                return Format("right link of %d not returned", {block->Number});
        // A branch start has just one valid answer: if element 1 has element 3 as FLeftToBlock,
        // element 3 must have element 1 as FLeftFromBlock.
        if (block->FLeftToBlock && block->FLeftToBlock->FLeftFromBlock != block)
            return Format("branch start of %d not returned", {block->Number});
        if (block->FRightFromBlock && block->FRightFromBlock->FRightToBlock != block)
            return Format("branch join of %d not returned", {block->Number});
    }
    return {};
}

} // namespace K7Test
