#include "build/compiler/RungPiece.h"

#include "build/compiler/ILLineNote.h"
#include "build/result/ILText.h"
#include "ladder/elements/LadderSimpleBlocks.h"

#include <QByteArray>
#include <algorithm>
#include <array>

namespace {

constexpr int OperatorCount = iloJumpEnd + 1;

// An operator as the translator writes it before an element's text: its
// keyword in lower case, then a blank. Made once from the keywords.
QLatin1StringView WrittenWord(int op)
{
    static const std::array<QByteArray, OperatorCount> words = [] {
        std::array<QByteArray, OperatorCount> made;
        for (int i = 0; i < OperatorCount; ++i)
            made[size_t(i)] = OperatorKeyword(TILOperator(i)).toLower().toLatin1() + ' ';
        return made;
    }();
    return QLatin1StringView(words[size_t(op)]);
}

// The head of a contact's or coil's line: its operator's word, its
// style's word and a blank, and the note of the line when the assembler
// may take its words from a note (0 when the line is read word by word).
struct TLogicHead {
    QString Text;
    uint32_t Note = 0;
};

// The head of each logic operator and style of a contact or coil, made
// once; the style's word is read as the assembler reads it, in the
// operator group `group`.
template <typename TElement, TILOperator group> const TLogicHead *LogicHead(TILOperator op, int style)
{
    constexpr int operators = iloOutEndOr + 1;
    using TTable = std::array<std::array<TLogicHead, TElement::StyleCount>, operators>;
    static const TTable heads = [] {
        TTable made;
        for (int o = 0; o < operators; ++o)
            for (int i = 0; i < TElement::StyleCount; ++i) {
                TLogicHead &head = made[size_t(o)][size_t(i)];
                const QLatin1StringView styleWord = TElement::StyleWord(i);
                head.Text = WrittenWord(o) + styleWord + QLatin1Char(' ');
                TILOperand operand;
                if (LoadOperand(QString(styleWord), group, operand) && OperandFits(TILOperator(o), operand))
                    head.Note = TILLineNote::Logic(TILOperator(o), operand, int(head.Text.size()));
            }
        return made;
    }();
    if (op < 0 || op >= operators || style < 0 || style >= TElement::StyleCount)
        return nullptr;
    return &heads[size_t(op)][size_t(style)];
}

// The head of a contact's or coil's line under `op` and the name of its
// variable; false for any other element.
bool ReadLogicLine(const TLadderBlock &element, TILOperator op, const TLogicHead *&head, QStringView &name)
{
    static const QString empty = EmptyOperandText();
    // An element's style says its class.
    switch (element.Style()) {
    case lbsContact: {
        const auto &contact = static_cast<const TLadderContact &>(element);
        head = LogicHead<TLadderContact, iloLd>(op, contact.ContactStyle);
        name = contact.Variable.isEmpty() ? QStringView(empty) : QStringView(contact.Variable);
        return head != nullptr;
    }
    case lbsCoil: {
        const auto &coil = static_cast<const TLadderCoil &>(element);
        head = LogicHead<TLadderCoil, iloOutLd>(op, coil.CoilStyle);
        name = coil.Variable.isEmpty() ? QStringView(empty) : QStringView(coil.Variable);
        return head != nullptr;
    }
    default:
        return false;
    }
}

// Whether the assembler would read the name as one word that opens no
// comment, on a line of its own.
bool PlainName(QStringView name)
{
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c == u' ' || c == u'@'; }) &&
           name != QStringView(u"(*");
}

} // namespace

void TRungPiece::AppendText(QString &text) const
{
    if (Element)
        Element->AppendString(text, Op == NoOperator ? QLatin1StringView() : WrittenWord(Op));
    else if (Op != NoOperator)
        text += WrittenWord(Op).chopped(1);
}

void TRungPiece::Write(TILText &out, QString &scratch) const
{
    const TLogicHead *head = nullptr;
    QStringView name;
    if (Element && Op != NoOperator && ReadLogicLine(*Element, TILOperator(Op), head, name) && head->Note != 0 &&
        PlainName(name)) {
        out.Append(head->Text, name, head->Note);
        return;
    }
    WriteText(out, scratch);
}

void TRungPiece::WriteText(TILText &out, QString &scratch) const
{
    scratch.truncate(0);
    AppendText(scratch);
    const uint32_t note = !Element && Op != NoOperator ? TILLineNote::Operator(TILOperator(Op)) : 0;
    out.AppendPieces(scratch, QLatin1Char('@'), note);
}

bool TRungPiece::StartsWithLoad() const
{
    if (Op != NoOperator)
        return WrittenWord(Op).startsWith(QLatin1StringView("ld"));
    return Element && Element->ToString().startsWith(QLatin1StringView("ld"));
}
