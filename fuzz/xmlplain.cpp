// The reader of plain documents beside Qt's: a text it takes for plain is
// one that Qt reads whole, with the same elements and texts, token for
// token. Aborts on the first difference.
#include "model/xml/PlainXmlReader.h"

#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Differ(const char *what)
{
    std::fprintf(stderr, "The plain reader differs from Qt's: %s\n", what);
    std::abort();
}

// True for the tokens the plain reader gives: elements, and texts inside
// the root (Qt also gives the blanks around it).
bool Compared(QXmlStreamReader::TokenType token, int depth)
{
    return token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement ||
           (token == QXmlStreamReader::Characters && depth > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!TPlainXmlReader::IsPlain(input))
        return 0;
    QXmlStreamReader qt(input);
    TPlainXmlReader plain(input);
    int depth = 0;
    while (!qt.atEnd()) {
        const QXmlStreamReader::TokenType token = qt.readNext();
        if (!Compared(token, depth))
            continue;
        if (plain.Next() != token)
            Differ("token");
        if (token == QXmlStreamReader::Characters) {
            QString text;
            plain.AppendText(text);
            if (text != qt.text())
                Differ("text");
        } else if (plain.Name() != qt.qualifiedName()) {
            Differ("name");
        }
        depth += token == QXmlStreamReader::StartElement ? 1 : token == QXmlStreamReader::EndElement ? -1 : 0;
    }
    if (qt.hasError())
        Differ("Qt refuses the text");
    if (plain.Next() != QXmlStreamReader::EndDocument || !plain.AtEnd())
        Differ("end");
    return 0;
}
