#include "model/xml/PlainXmlReader.h"

#include "model/xml/XmlText.h"

#include <QByteArrayView>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The declarations our writers put first; any other is left to Qt.
constexpr QByteArrayView Declarations[] = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>"};

// What a byte may be in a plain document, looked up rather than compared:
// every byte of a document is asked.
enum : unsigned char { NameStart = 1, NameChar = 2, Blank = 4, Literal = 8 };

constexpr std::array<unsigned char, 256> MakeClasses()
{
    std::array<unsigned char, 256> classes{};
    for (int c = 0x20; c < 0x7F; ++c)
        classes[size_t(c)] = Literal;
    for (const char c : {'<', '&', '>'})
        classes[size_t(c)] = 0;
    for (const char c : {' ', '\n', '\t'})
        classes[size_t(c)] = Blank | Literal;
    // Read as a line feed: a text that holds one is decoded.
    classes['\r'] = Blank;
    for (int c = 0; c < 26; ++c) {
        classes[size_t('a' + c)] |= NameStart | NameChar;
        classes[size_t('A' + c)] |= NameStart | NameChar;
    }
    classes['_'] |= NameStart | NameChar;
    for (const char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '-', '.'})
        classes[size_t(c)] |= NameChar;
    return classes;
}

constexpr std::array<unsigned char, 256> Classes = MakeClasses();

bool Is(char c, unsigned char what)
{
    return Classes[static_cast<unsigned char>(c)] & what;
}

bool IsBlank(char c)
{
    return Is(c, Blank);
}

// A character a plain text may hold: those of XML less the controls, which
// Qt is left to judge.
bool IsPlainChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The character of the UTF-8 sequence at `p` (a byte of 0x80 or more), `p`
// moved past it; 0 when the bytes are no shortest well-formed sequence.
char32_t DecodeUtf8(const char *&p, const char *end)
{
    const auto lead = static_cast<unsigned char>(*p);
    const int trail = lead >= 0xC2 && lead <= 0xDF   ? 1
                      : lead >= 0xE0 && lead <= 0xEF ? 2
                      : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                     : 0;
    if (trail == 0 || end - p <= trail)
        return 0;
    constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
    char32_t c = lead & (0x3F >> trail);
    for (int i = 1; i <= trail; ++i) {
        const auto next = static_cast<unsigned char>(p[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < Least[trail] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    p += trail + 1;
    return c;
}

int DigitOf(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character of the escape at `p` (an ampersand), `p` moved past it; 0
// when it is none that plain documents use.
char32_t Unescape(const char *&p, const char *end)
{
    static constexpr struct {
        QByteArrayView Name;
        char32_t Char;
    } Named[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    const QByteArrayView rest(p + 1, end - p - 1);
    for (const auto &named : Named)
        if (rest.startsWith(named.Name)) {
            p += 1 + named.Name.size();
            return named.Char;
        }
    if (!rest.startsWith('#'))
        return 0;
    const bool hex = rest.size() > 1 && rest[1] == 'x';
    const char *q = p + (hex ? 3 : 2);
    // More digits than any character needs are left to Qt.
    constexpr int MostDigits = 7;
    char32_t c = 0;
    int digits = 0;
    for (; q < end && *q != ';'; ++q, ++digits) {
        const int digit = DigitOf(*q, hex);
        if (digit < 0 || digits == MostDigits)
            return 0;
        c = c * (hex ? 16 : 10) + char32_t(digit);
    }
    if (q == end || digits == 0)
        return 0;
    p = q + 1;
    return c;
}

// The scans below stop at a byte of another class without looking for the
// end: the reader reads a text cut after its last `>`, which stops each of
// them.

// The element name at `p`, `p` moved past it; empty when there is none.
QByteArrayView ReadName(const char *&p)
{
    const char *name = p;
    if (!Is(*p, NameStart))
        return QByteArrayView();
    while (Is(*++p, NameChar)) {
    }
    return QByteArrayView(name, p - name);
}

const char *SkipBlanks(const char *p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

// Whether the name at `p` is `name` (one that ReadName read), `p` moved
// past it when it is.
bool SkipName(const char *&p, QByteArrayView name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (p[i] != name[i])
            return false;
    if (Is(p[name.size()], NameChar))
        return false;
    p += name.size();
    return true;
}

// Checks a text inside the root up to the next `<` and moves there; false
// when it is not plain. `literal` tells whether every byte stands for
// itself (no reference, line end or byte past ASCII).
bool IsPlainText(const char *&p, const char *end, bool &literal)
{
    literal = true;
    for (;;) {
        // Most bytes are taken as they are.
        while (Is(*p, Literal))
            ++p;
        const auto c = static_cast<unsigned char>(*p);
        if (c == '<')
            return true;
        literal = false;
        char32_t read = c;
        if (c == '&')
            read = Unescape(p, end);
        else if (c >= 0x80)
            read = DecodeUtf8(p, end);
        else if (c == '>' && p[-1] == ']' && p[-2] == ']')
            return false;
        else
            ++p;
        // A text that runs to the last `>` leaves the root open.
        if (!IsPlainChar(read) || p == end)
            return false;
    }
}

const char *AfterDeclaration(const char *p, const char *end)
{
    const QByteArrayView text(p, end - p);
    for (const QByteArrayView declaration : Declarations)
        if (text.startsWith(declaration))
            return p + declaration.size();
    return p;
}

} // namespace

bool TPlainXmlReader::IsPlain(const QByteArray &xml)
{
    TPlainXmlReader reader(xml);
    QXmlStreamReader::TokenType token;
    do
        token = reader.Next();
    while (token != QXmlStreamReader::EndDocument && token != QXmlStreamReader::Invalid);
    return token == QXmlStreamReader::EndDocument;
}

TPlainXmlReader::TPlainXmlReader(const QByteArray &xml) : FXml(xml), FAt(xml.constBegin()), FEnd(xml.constEnd())
{
    // A plain text ends with its root's `>` and blanks: cut there, it
    // bounds every scan (ReadRest checks the blanks).
    while (FEnd > FAt && IsBlank(FEnd[-1]))
        --FEnd;
    FAt = AfterDeclaration(FAt, FEnd);
    while (FAt < FEnd && IsBlank(*FAt))
        ++FAt;
    // Qt refuses a text that is not UTF-8 throughout before its first
    // element: such a text is left to it whole. Past ASCII the text is
    // decoded again as it is read.
    FStopped = FAt == FEnd || FEnd[-1] != '>' || !xml.isValidUtf8();
}

QXmlStreamReader::TokenType TPlainXmlReader::Next()
{
    if (FStopped)
        return QXmlStreamReader::Invalid;
    if (FEndPending) {
        FEndPending = false;
        FOpen.pop_back();
        return Given(QXmlStreamReader::EndElement);
    }
    if (FElementTokens > 0 && FOpen.isEmpty())
        return ReadRest();
    if (FAt == FEnd)
        return Stop();
    if (FElementTokens == 0 && QByteArrayView(FAt, FEnd - FAt).startsWith("<!--"))
        return ReadPrologComment();
    if (*FAt == '<')
        return FAt[1] == '/' ? ReadEndTag() : ReadTag();
    return FOpen.isEmpty() ? Stop() : ReadText();
}

QXmlStreamReader::TokenType TPlainXmlReader::ReadTag()
{
    const char *p = FAt + 1;
    const QByteArrayView name = ReadName(p);
    p = SkipBlanks(p);
    if (name.isEmpty() || FOpen.size() >= MaxDocumentDepth)
        return Stop();
    // An empty element `<a/>` ends with the next token.
    FEndPending = *p == '/' && p[1] == '>';
    if (!FEndPending && *p != '>')
        return Stop();
    FAt = p + (FEndPending ? 2 : 1);
    FOpen.append(name);
    SetName(name);
    return Given(QXmlStreamReader::StartElement);
}

QXmlStreamReader::TokenType TPlainXmlReader::ReadEndTag()
{
    const char *p = FAt + 2;
    if (FOpen.isEmpty() || !SkipName(p, FOpen.back()))
        return Stop();
    SetName(QByteArrayView(FAt + 2, p));
    p = SkipBlanks(p);
    if (*p != '>')
        return Stop();
    FAt = p + 1;
    FOpen.pop_back();
    return Given(QXmlStreamReader::EndElement);
}

QXmlStreamReader::TokenType TPlainXmlReader::ReadText()
{
    const char *begin = FAt;
    if (!IsPlainText(FAt, FEnd, FTextLiteral))
        return Stop();
    FTokenBegin = begin;
    FTokenEnd = FAt;
    FTextLast = true;
    return QXmlStreamReader::Characters;
}

QXmlStreamReader::TokenType TPlainXmlReader::ReadRest()
{
    // Only blanks may follow the root.
    const char *p = FAt;
    while (p < FXml.constEnd() && IsBlank(*p))
        ++p;
    if (p != FXml.constEnd())
        return Stop();
    FAtEnd = true;
    return QXmlStreamReader::EndDocument;
}

QXmlStreamReader::TokenType TPlainXmlReader::ReadPrologComment()
{
    const char *const begin = FAt + 4;
    const char *p = begin;
    bool literal = true;
    if (FEnd - p < 3)
        return Stop();
    // Up to the first "--", which must close it: a comment that holds one
    // is refused, and Qt says so. What the text would read otherwise (a
    // reference, a line end) is left to Qt too.
    while (!(p[0] == '-' && p[1] == '-')) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            literal = false;
            if (!IsPlainChar(DecodeUtf8(p, FEnd)))
                return Stop();
        } else if (Is(*p, Literal) || c == '<' || c == '>') {
            ++p;
        } else {
            return Stop();
        }
        if (FEnd - p < 3)
            return Stop();
    }
    if (p[2] != '>')
        return Stop();
    FTokenBegin = begin;
    FTokenEnd = p;
    FTextLiteral = literal;
    FTextLast = false;
    ++FPrologComments;
    FAt = SkipBlanks(p + 3);
    return QXmlStreamReader::Comment;
}

QXmlStreamReader::TokenType TPlainXmlReader::Stop()
{
    FStopped = true;
    return QXmlStreamReader::Invalid;
}

void TPlainXmlReader::SetName(QByteArrayView name)
{
    FNameBegin = name.data();
    FNameEnd = name.data() + name.size();
    FNameWidened = false;
}

QXmlStreamReader::TokenType TPlainXmlReader::Given(QXmlStreamReader::TokenType element)
{
    ++FElementTokens;
    FTextLast = false;
    return element;
}

void TPlainXmlReader::CatchUp(QXmlStreamReader &reader) const
{
    // Before the root, the comments given; the elements pass them.
    qsizetype comments = 0;
    while (FElementTokens == 0 && comments < FPrologComments && !reader.atEnd())
        comments += reader.readNext() == QXmlStreamReader::Comment;
    qsizetype elements = 0;
    while (elements < FElementTokens && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        elements += token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement;
    }
    if (FTextLast && !reader.atEnd())
        reader.readNext();
}

QStringView TPlainXmlReader::Name() const
{
    // Names are ASCII: widened once, when asked for.
    if (!FNameWidened) {
        FName.resize(FNameEnd - FNameBegin);
        std::copy(FNameBegin, FNameEnd, reinterpret_cast<char16_t *>(FName.data()));
        FNameWidened = true;
    }
    return FName;
}

void TPlainXmlReader::AppendText(QString &text) const
{
    const qsizetype at = text.size();
    // No character takes more UTF-16 units than it took bytes.
    text.resize(at + (FTokenEnd - FTokenBegin));
    char16_t *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = begin + at;
    if (FTextLiteral) {
        std::copy(FTokenBegin, FTokenEnd, out);
        return;
    }
    for (const char *p = FTokenBegin; p < FTokenEnd;) {
        const auto c = static_cast<unsigned char>(*p);
        char32_t read = c;
        if (c == '&') {
            read = Unescape(p, FTokenEnd);
        } else if (c >= 0x80) {
            read = DecodeUtf8(p, FTokenEnd);
        } else if (c == '\r') {
            // Line ends are read as line feeds, CR LF as one.
            read = '\n';
            p += p + 1 < FTokenEnd && p[1] == '\n' ? 2 : 1;
        } else {
            ++p;
        }
        if (read >= 0x10000) {
            *out++ = QChar::highSurrogate(read);
            *out++ = QChar::lowSurrogate(read);
        } else {
            *out++ = char16_t(read);
        }
    }
    text.truncate(out - begin);
}

void TPlainXmlReader::SkipIndentation()
{
    if (FStopped || FEndPending || FOpen.isEmpty() || FAt == FEnd)
        return;
    const char *p = FAt;
    while (IsBlank(*p))
        ++p;
    if (p == FAt || *p != '<')
        return;
    FTokenBegin = FAt;
    FTokenEnd = p;
    FTextLiteral = false;
    FTextLast = true;
    FAt = p;
}

bool TPlainXmlReader::ReadLeafText(QString &text)
{
    if (FStopped || FEndPending || FOpen.isEmpty() || FAt == FEnd)
        return false;
    const char *p = FAt;
    bool literal = true;
    if (*p != '<' && !IsPlainText(p, FEnd, literal))
        return false;
    const char *end = p + 2;
    if (p[1] != '/' || !SkipName(end, FOpen.back()))
        return false;
    const char *nameEnd = end;
    end = SkipBlanks(end);
    if (*end != '>')
        return false;
    if (p != FAt) {
        FTokenBegin = FAt;
        FTokenEnd = p;
        FTextLiteral = literal;
        if (HasMoreThanBlanks())
            AppendText(text);
    }
    SetName(QByteArrayView(p + 2, nameEnd));
    FAt = end + 1;
    FOpen.pop_back();
    Given(QXmlStreamReader::EndElement);
    return true;
}

bool TPlainXmlReader::HasMoreThanBlanks() const
{
    for (const char *at = FTokenBegin; at < FTokenEnd; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c != '&' && c < 0x80)
            return true;
        // A reference or a character past ASCII may still be a blank.
        QString text;
        AppendText(text);
        return std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return !ch.isSpace(); });
    }
    return false;
}
