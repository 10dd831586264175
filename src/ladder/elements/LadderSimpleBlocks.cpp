/*
 * Gives contacts, coils, jumps and calls their compiler text, their copying and their saved form.
 * Contacts and coils take a style word from a table and share one builder, which sizes the string
 * first and then fills it. Jumps and calls choose their word by whether an element follows on the
 * right. Either way an empty operand comes out as the placeholder. Writing and reading an element
 * use the same field names, so the two must change together.
 */
#include "ladder/elements/LadderSimpleBlocks.h"

#include "ladder/elements/BlockRecord.h"
#include "ladder/elements/BlockXml.h"
#include "model/xml/XmlWriter.h"

#include <algorithm>
#include <iterator>

namespace {

// Indexed by the numeric style, so the words must stand in the order of the enumeration.
const char *const ContactTexts[] = {"opened_contact", "closed_contact", "positive_transition_contact",
                                    "negative_transition_contact"};
const char *const CoilTexts[] = {"coil",
                                 "negated_coil",
                                 "set_coil",
                                 "reset_coil",
                                 "positive_transition_coil",
                                 "negative_transition_coil",
                                 "retentive_coil",
                                 "set_retentive_coil",
                                 "reset_retentive_coil",
                                 "set_reset_coil"};

// Compares lengths only: a style appended without its word stops the build, but the order of the
// words is not checked.
static_assert(std::size(ContactTexts) == TLadderContact::StyleCount && std::size(CoilTexts) == TLadderCoil::StyleCount);

// The word of a style, `unknown` out of the table.
template <size_t N> QLatin1StringView StyleText(const char *const (&texts)[N], int style, const char *unknown)
{
    return QLatin1StringView(style >= 0 && style < int(N) ? texts[style] : unknown);
}

// Copies the Latin-1 text to `to`, widened; returns where it ended. The
// words of a rung are a few letters long: a plain loop beats the library's
// conversion, made for long texts.
QChar *CopyLatin1(QLatin1StringView text, QChar *to)
{
    // The cast to uchar prevents sign extension where char is signed: byte 0xE9 becomes U+00E9.
    return std::transform(text.begin(), text.end(), to, [](char c) { return QChar(uchar(c)); });
}

// `prefix`, the element's style word, a blank and its operand, appended
// to `text` (the compiler asks it of every contact and coil) in one piece,
// the room made once and the characters put in place.
void AppendStyledOperand(QString &text, QLatin1StringView prefix, QLatin1StringView word, const QString &operand)
{
    const QLatin1StringView empty(EmptyOperand);
    const qsizetype at = text.size();
    // The length must be exact because the rest writes through raw pointers. Without a prefix,
    // "coil" with operand "Q1" adds 4 + 1 + 2 = 7 characters, and with an empty operand 4 + 1 + 4
    // = 9.
    text.resize(at + prefix.size() + word.size() + 1 + (operand.isEmpty() ? empty.size() : operand.size()));
    // The inner call runs first and returns the place where the style word starts. The pointer is
    // taken after the resize, which may have moved the text.
    QChar *to = CopyLatin1(word, CopyLatin1(prefix, text.data() + at));
    *to++ = QLatin1Char(' ');
    if (operand.isEmpty())
        CopyLatin1(empty, to);
    else
        std::copy(operand.begin(), operand.end(), to);
}

// The same, on its own, built in one piece.
QString StyledOperand(QLatin1StringView word, const QString &operand)
{
    QString text;
    // Room for the longer of operand and placeholder, so the resize in the append needs no second
    // allocation.
    text.reserve(word.size() + 1 + std::max(operand.size(), QLatin1StringView(EmptyOperand).size()));
    AppendStyledOperand(text, QLatin1StringView(), word, operand);
    return text;
}

// A jump or call that ends its row is written with the "_end" form.
QString TransferText(const TLadderBlock &block, const char *word, const QString &target)
{
    // With no right neighbour a jump to L1 reads "jump_end L1", otherwise "jump L1".
    const QString head = QLatin1String(word) + (block.FRightToBlock ? QString() : QStringLiteral("_end"));
    return head + ' ' + OperandText(target);
}

} // namespace

using namespace BlockXml;

QString OperandText(const QString &operand)
{
    // Blanks in the operand stay as they are here, unlike in TLadderConnector::OperandText.
    return operand.isEmpty() ? QString::fromLatin1(EmptyOperand) : operand;
}

QLatin1StringView TLadderContact::StyleWord(int style)
{
    return StyleText(ContactTexts, style, "unknown_contact");
}

QString TLadderContact::ToString() const
{
    return StyledOperand(StyleWord(ContactStyle), Variable);
}

void TLadderContact::AppendString(QString &text, QLatin1StringView prefix) const
{
    AppendStyledOperand(text, prefix, StyleWord(ContactStyle), Variable);
}

void TLadderContact::Clone(const TLadderBlock &source)
{
    // The cast is unchecked, so the source must be a contact. Links and the supervision tag of
    // this element are left untouched.
    const auto &contact = static_cast<const TLadderContact &>(source);
    Variable = contact.Variable;
    ContactStyle = contact.ContactStyle;
}

void TLadderContact::WriteContent(TXmlWriter &writer) const
{
    // Saved as a number, so renumbering the enumeration would change the meaning of saved
    // documents.
    writer.Integer(u"contact_style", ContactStyle);
    writer.Text(u"variable", Variable);
}

void TLadderContact::ReadContent(const TBlockRecord &block, TSaveState &)
{
    // The limit passed is the size of the word table, so a new style needs its word before it can
    // be read back.
    ReadOrdinal(block.Fields, "contact_style", ContactStyle, int(std::size(ContactTexts)));
    ReadName(block.Fields, "variable", Variable);
}

QLatin1StringView TLadderCoil::StyleWord(int style)
{
    return StyleText(CoilTexts, style, "unknown_coil");
}

QString TLadderCoil::ToString() const
{
    return StyledOperand(StyleWord(CoilStyle), Variable);
}

void TLadderCoil::AppendString(QString &text, QLatin1StringView prefix) const
{
    AppendStyledOperand(text, prefix, StyleWord(CoilStyle), Variable);
}

void TLadderCoil::Clone(const TLadderBlock &source)
{
    // The source must be a coil; only operand and style are taken over.
    const auto &coil = static_cast<const TLadderCoil &>(source);
    Variable = coil.Variable;
    CoilStyle = coil.CoilStyle;
}

void TLadderCoil::WriteContent(TXmlWriter &writer) const
{
    writer.Integer(u"coil_style", CoilStyle);
    writer.Text(u"variable", Variable);
}

void TLadderCoil::ReadContent(const TBlockRecord &block, TSaveState &)
{
    ReadOrdinal(block.Fields, "coil_style", CoilStyle, int(std::size(CoilTexts)));
    ReadName(block.Fields, "variable", Variable);
}

QString TLadderJump::ToString() const
{
    // Passes the element itself because the word depends on its right link: linking or unlinking
    // the jump changes its text.
    return TransferText(*this, "jump", FLabelName);
}

void TLadderJump::Clone(const TLadderBlock &source)
{
    FLabelName = static_cast<const TLadderJump &>(source).FLabelName;
}

void TLadderJump::WriteContent(TXmlWriter &writer) const
{
    writer.Text(u"label", FLabelName);
}

void TLadderJump::ReadContent(const TBlockRecord &block, TSaveState &)
{
    ReadText(block.Fields, "label", FLabelName);
}

QString TLadderCall::ToString() const
{
    return TransferText(*this, "call", FPouName);
}

void TLadderCall::Clone(const TLadderBlock &source)
{
    FPouName = static_cast<const TLadderCall &>(source).FPouName;
}

void TLadderCall::WriteContent(TXmlWriter &writer) const
{
    // The inherited Variable is not saved, since a call keeps its operand in FPouName alone.
    writer.Text(u"pou_name", FPouName);
}

void TLadderCall::ReadContent(const TBlockRecord &block, TSaveState &)
{
    ReadName(block.Fields, "pou_name", FPouName);
}
