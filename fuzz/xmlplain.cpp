// The reader of plain documents beside Qt's, as the streaming parser uses
// them: the plain reader while the text reads plain, then Qt's reader
// caught up to where it stopped. Together they give what Qt alone gives,
// token for token, and the same refusal with the same position. Each input
// is also read with something that is not plain put in late (an attribute,
// a comment, character data, an instruction, a byte past ASCII, damage),
// where the plain reader has given most of the text before it stops.
// Aborts on the first difference.
#include "model/xml/PlainXmlReader.h"

#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

[[noreturn]] void Differ(const char *what)
{
    std::fprintf(stderr, "The plain reader differs from Qt's: %s\n", what);
    std::abort();
}

// True for the tokens the plain reader gives: elements, texts inside the
// root (Qt also gives the blanks around it) and comments before it.
bool Compared(QXmlStreamReader::TokenType token, int depth)
{
    return token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement ||
           (token == QXmlStreamReader::Characters && depth > 0) || token == QXmlStreamReader::Comment;
}

// The plain reader, and Qt's from where it stopped.
class TFusedReader {
public:
    explicit TFusedReader(const QByteArray &xml) : FPlain(xml) {}

    QXmlStreamReader::TokenType Next()
    {
        if (!FQt) {
            const QXmlStreamReader::TokenType token = FPlain.Next();
            if (token != QXmlStreamReader::Invalid)
                return token;
            FQt.emplace(FPlain.Xml());
            FPlain.CatchUp(*FQt);
        }
        return FQt->readNext();
    }
    bool Plain() const { return !FQt; }
    QString Text() const
    {
        if (FQt)
            return FQt->text().toString();
        QString text;
        FPlain.AppendText(text);
        if (FPlain.HasMoreThanBlanks() != !text.trimmed().isEmpty())
            Differ("blanks");
        return text;
    }
    QString Name() const { return FQt ? FQt->qualifiedName().toString() : FPlain.Name().toString(); }
    const QXmlStreamReader &Qt() const { return *FQt; }

private:
    TPlainXmlReader FPlain;
    std::optional<QXmlStreamReader> FQt;
};

void CompareToken(QXmlStreamReader::TokenType token, const QXmlStreamReader &qt, const TFusedReader &fused)
{
    if ((token == QXmlStreamReader::Characters || token == QXmlStreamReader::Comment) && fused.Text() != qt.text())
        Differ("text");
    if ((token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement) &&
        fused.Name() != qt.qualifiedName())
        Differ("name");
}

// Reads the text with both; a plain read to its end is one Qt reads whole.
void Compare(const QByteArray &input)
{
    QXmlStreamReader qt(input);
    TFusedReader fused(input);
    int depth = 0;
    for (;;) {
        const QXmlStreamReader::TokenType mine = fused.Next();
        if (mine == QXmlStreamReader::EndDocument && fused.Plain()) {
            // Qt has only blanks left, and takes the text whole.
            while (!qt.atEnd())
                if (Compared(qt.readNext(), depth))
                    Differ("end");
            if (qt.hasError())
                Differ("Qt refuses the text");
            return;
        }
        // While the plain reader reads, the tokens it does not give are
        // passed over.
        QXmlStreamReader::TokenType token = qt.readNext();
        while (fused.Plain() && !qt.atEnd() && !Compared(token, depth))
            token = qt.readNext();
        if (mine != token)
            Differ("token");
        CompareToken(token, qt, fused);
        depth += token == QXmlStreamReader::StartElement ? 1 : token == QXmlStreamReader::EndElement ? -1 : 0;
        if (qt.atEnd())
            break;
    }
    if (fused.Plain() || qt.errorString() != fused.Qt().errorString() || qt.lineNumber() != fused.Qt().lineNumber() ||
        qt.columnNumber() != fused.Qt().columnNumber())
        Differ("refusal");
}

// The input with `what` put in before its last markup of that kind.
QByteArray PutLate(const QByteArray &input, const char *before, const QByteArray &what)
{
    const qsizetype at = input.lastIndexOf(before);
    if (at < 0)
        return QByteArray();
    return input.left(at) + what + input.mid(at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    Compare(input);
    if (!TPlainXmlReader::IsPlain(input))
        return 0;
    // A plain text turned non-plain near its end: the plain reader stops
    // after giving most of it.
    for (const QByteArray &late :
         {PutLate(input, "</", "<!-- c -->"), PutLate(input, "</", "<![CDATA[<x>]]>"), PutLate(input, "</", "<?pi x?>"),
          PutLate(input, "</", "\xc3\xa9\xe2\x82\xac"), PutLate(input, "</", "\xff"), PutLate(input, "</", "\x01"),
          PutLate(input, "</", "&e;"), PutLate(input, "</", "]]>"), PutLate(input, "</", "</x>"),
          PutLate(input, "/>", " a=\"1\""), PutLate(input, "></", " a=\"1\""), PutLate(input, "</", "<p:x/>"),
          input + "<!-- c -->", input + "<r/>", input.chopped(1)})
        if (!late.isEmpty())
            Compare(late);
    return 0;
}
