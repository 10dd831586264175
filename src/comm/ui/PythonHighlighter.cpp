/*
 * Colours Python source one line at a time. The pattern rules run first, in order, and strings and
 * comments are painted over them, so a keyword inside a string takes the string's colour. The
 * block state tells the next line whether a triple-quoted string is still open; when it changes,
 * QSyntaxHighlighter goes on to the following line by itself.
 */
#include "comm/ui/PythonHighlighter.h"

#include <QTextDocument>
#include <QTextLayout>

namespace {

QTextCharFormat Colored(const QColor &color, bool bold = false, bool italic = false)
{
    QTextCharFormat format;
    format.setForeground(color);
    if (bold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(italic);
    return format;
}

QString Words(const char *const words[], size_t count)
{
    QStringList list;
    for (size_t i = 0; i < count; ++i)
        list << QLatin1String(words[i]);
    // Gives a pattern such as \b(?:and|as)\b, whose boundaries keep "is" from matching inside
    // "this". The words are not escaped, so they must not contain pattern characters.
    return QStringLiteral("\\b(?:") + list.join(QLatin1Char('|')) + QStringLiteral(")\\b");
}

const char *const Keywords[] = {
    "and",      "as",    "assert",  "async", "await", "break",  "class", "continue", "def",   "del",  "elif",   "else",
    "except",   "False", "finally", "for",   "from",  "global", "if",    "import",   "in",    "is",   "lambda", "None",
    "nonlocal", "not",   "or",      "pass",  "raise", "return", "True",  "try",      "while", "with", "yield"};
const char *const Builtins[] = {"abs", "bool",  "dict",  "enumerate", "float", "int", "len", "list",  "max",
                                "min", "print", "range", "round",     "self",  "str", "sum", "tuple", "zip"};

} // namespace

TPythonHighlighter::TPythonHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    FString = Colored(QColor(0x80, 0x00, 0x80));
    FComment = Colored(QColor(0x00, 0x80, 0x00), false, true);
    FRules.push_back({QRegularExpression(Words(Keywords, std::size(Keywords))), Colored(Qt::darkBlue, true)});
    FRules.push_back({QRegularExpression(Words(Builtins, std::size(Builtins))), Colored(QColor(0x00, 0x60, 0xA0))});
    // Matches 0x1F, 1_000 and 2.5e-3, for example.
    FRules.push_back(
        {QRegularExpression(QStringLiteral("\\b(?:0[xX][0-9A-Fa-f_]+|\\d[\\d_]*\\.?\\d*(?:[eE][+-]?\\d+)?)\\b")),
         Colored(QColor(0xA0, 0x50, 0x00))});
    // Group 1 leaves the indentation before the decorator uncoloured.
    FRules.push_back({QRegularExpression(QStringLiteral("^\\s*(@[\\w.]+)")), Colored(QColor(0x80, 0x60, 0x00)), 1});
    // Only the name is formatted, so `def` keeps its keyword colour. Coming last, the rule wins
    // over the built-ins for a method named `print`.
    FRules.push_back({QRegularExpression(QStringLiteral("\\b(?:def|class)\\s+(\\w+)")), Colored(Qt::black, true), 1});
}

QTextCharFormat TPythonHighlighter::FormatAt(const QTextBlock &block, int position)
{
    // The end is exclusive: a range starting at 4 with length 3 covers positions 4 to 6. A
    // position outside the ranges gets a default format.
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    return QTextCharFormat();
}

void TPythonHighlighter::highlightBlock(const QString &text)
{
    for (const TRule &rule : FRules)
        for (auto match = rule.Pattern.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            setFormat(int(found.capturedStart(rule.Group)), int(found.capturedLength(rule.Group)), rule.Format);
        }
    // The state before the first line is -1, which qMax raises to 0.
    setCurrentBlockState(HighlightStrings(text, qMax(previousBlockState(), 0)));
}

int TPythonHighlighter::HighlightStrings(const QString &text, int state)
{
    int position = 0;
    // A string left open by an earlier line.
    if (state != Outside) {
        const QString close = state == InSingleTriple ? QStringLiteral("'''") : QStringLiteral("\"\"\"");
        const int end = int(text.indexOf(close, position));
        if (end < 0) {
            setFormat(position, int(text.size()) - position, FString);
            return state;
        }
        // With the closing quotes at 3, positions 0 to 5 are coloured and scanning goes on at 6.
        setFormat(position, end + 3 - position, FString);
        position = end + 3;
    }
    while (position < text.size()) {
        const QChar c = text.at(position);
        // Strings are skipped whole below, so a # found here really starts a comment and the rest
        // of the line needs no scan.
        if (c == QLatin1Char('#')) {
            setFormat(position, int(text.size()) - position, FComment);
            return Outside;
        }
        if (c != QLatin1Char('\'') && c != QLatin1Char('"')) {
            ++position;
            continue;
        }
        const QString triple(3, c);
        // Tested before the one-line case, which would take the first two quotes for an empty
        // string. The search for the end starts after the opening three.
        if (text.mid(position, 3) == triple) {
            const int end = int(text.indexOf(triple, position + 3));
            if (end < 0) {
                setFormat(position, int(text.size()) - position, FString);
                return c == QLatin1Char('\'') ? InSingleTriple : InDoubleTriple;
            }
            setFormat(position, end + 3 - position, FString);
            position = end + 3;
            continue;
        }
        // A one-line string, with its escapes; an unclosed one ends the line.
        int end = position + 1;
        while (end < text.size() && text.at(end) != c)
            end += text.at(end) == QLatin1Char('\\') ? 2 : 1;
        end = qMin(int(text.size()), end + 1);
        setFormat(position, end - position, FString);
        position = end;
    }
    return Outside;
}
