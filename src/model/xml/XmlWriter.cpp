#include "model/xml/XmlWriter.h"

#include "model/xml/XmlEscape.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

constexpr QLatin1StringView Declaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
constexpr int IndentWidth = 2;

// Element names of our documents are ASCII; UTF-8 given as char text is
// decoded only when it holds more.
bool IsAscii(QUtf8StringView text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The most bytes a UTF-16 code unit takes in UTF-8 (a surrogate pair's
// four bytes come from two units).
constexpr qsizetype MostUtf8PerUnit = 3;

// How many units lead the text before the first one that is not ASCII.
template <typename TChar> qsizetype AsciiPrefix(const TChar *text, qsizetype size)
{
    qsizetype i = 0;
    while (i < size && static_cast<std::make_unsigned_t<TChar>>(text[i]) < 0x80)
        ++i;
    return i;
}

// Buffers of finished writers, for the next ones on the same thread (the
// writers of one thread nest, so a few are enough). Larger buffers, of the
// rare large documents, go back to the allocator rather than be held.
constexpr size_t MostSpares = 4;
constexpr qsizetype MostSpareBytes = 1 << 20;
thread_local std::vector<QByteArray> Spares;

} // namespace

TXmlWriter::TXmlWriter(bool declared)
{
    if (!Spares.empty()) {
        FText = std::move(Spares.back());
        Spares.pop_back();
        FBegin = FAt = FText.data();
        FEnd = FBegin + FText.size();
    }
    if (declared)
        Put(Declaration);
}

TXmlWriter::~TXmlWriter()
{
    Release();
}

void TXmlWriter::Release()
{
    if (FText.size() > 0 && FText.size() <= MostSpareBytes && Spares.size() < MostSpares)
        Spares.push_back(std::move(FText));
    FText = QByteArray();
    FBegin = FAt = FEnd = nullptr;
}

void TXmlWriter::Grow(qsizetype n)
{
    const qsizetype written = Written();
    FText.resize(std::max(2 * FText.size(), written + n + 1024));
    FBegin = FText.data();
    FAt = FBegin + written;
    FEnd = FBegin + FText.size();
}

void TXmlWriter::Put(QStringView text)
{
    if (text.isEmpty())
        return;
    Room(text.size() * MostUtf8PerUnit);
    const char16_t *units = text.utf16();
    const qsizetype ascii = AsciiPrefix(units, text.size());
    for (qsizetype i = 0; i < ascii; ++i)
        *FAt++ = char(units[i]);
    if (ascii == text.size())
        return;
    // Converted as Qt converts the whole text (an unpaired surrogate
    // becomes "?"): the escaping cuts pieces only at ASCII characters, never
    // inside a pair.
    const QByteArray rest = text.sliced(ascii).toUtf8();
    std::memcpy(FAt, rest.constData(), size_t(rest.size()));
    FAt += rest.size();
}

void TXmlWriter::Put(QLatin1StringView text)
{
    const qsizetype ascii = AsciiPrefix(text.data(), text.size());
    if (ascii < text.size()) {
        Put(QStringView(text.toString()));
        return;
    }
    Room(text.size());
    std::memcpy(FAt, text.data(), size_t(text.size()));
    FAt += text.size();
}

void TXmlWriter::AppendName(QAnyStringView name)
{
    name.visit([this](auto view) {
        if constexpr (std::is_same_v<decltype(view), QUtf8StringView>) {
            if (IsAscii(view))
                Put(QLatin1StringView(view.data(), view.size()));
            else
                Put(QStringView(view.toString()));
        } else {
            Put(view);
        }
    });
}

void TXmlWriter::Indent()
{
    static constexpr char Spaces[] = "                                                                ";
    qsizetype left = FOpen.size() * IndentWidth;
    while (left > 0) {
        const qsizetype n = std::min<qsizetype>(left, sizeof(Spaces) - 1);
        Put(QLatin1StringView(Spaces, n));
        left -= n;
    }
}

void TXmlWriter::BeginChild()
{
    if (FPending) {
        Put(u">\n");
        FPending = false;
    }
    Indent();
}

void TXmlWriter::Start(QAnyStringView name)
{
    BeginChild();
    Put(u"<");
    const qsizetype at = Written();
    AppendName(name);
    FOpen.append({at, Written() - at});
    FPending = true;
}

void TXmlWriter::End()
{
    if (FOpen.isEmpty())
        return;
    const TOpen open = FOpen.back();
    FOpen.removeLast();
    if (FPending) {
        Put(u"/>\n");
        FPending = false;
        return;
    }
    Indent();
    // Room first, so the name is copied from where it stays.
    Room(open.Size + 4);
    Put(u"</");
    std::memcpy(FAt, FBegin + open.At, size_t(open.Size));
    FAt += open.Size;
    Put(u">\n");
}

void TXmlWriter::OpenText(QAnyStringView name)
{
    BeginChild();
    Put(u"<");
    AppendName(name);
    Put(u">");
}

void TXmlWriter::CloseText(QAnyStringView name)
{
    Put(u"</");
    AppendName(name);
    Put(u">\n");
}

void TXmlWriter::Text(QAnyStringView name, QStringView value)
{
    OpenText(name);
    EscapeText(value, [this](QStringView piece) { Put(piece); });
    CloseText(name);
}

void TXmlWriter::ShortText(QAnyStringView name, QStringView value)
{
    if (value.isEmpty())
        Empty(name);
    else
        Text(name, value);
}

void TXmlWriter::Empty(QAnyStringView name)
{
    BeginChild();
    Put(u"<");
    AppendName(name);
    Put(u"/>\n");
}

void TXmlWriter::Integer(QAnyStringView name, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    OpenText(name);
    Put(QLatin1StringView(digits, end - digits));
    CloseText(name);
}

void TXmlWriter::Boolean(QAnyStringView name, bool value)
{
    Text(name, value ? u"true" : u"false");
}

void TXmlWriter::Verbatim(QStringView element)
{
    if (element.isEmpty())
        return;
    BeginChild();
    Put(element);
    Put(u"\n");
}

QByteArray TXmlWriter::Finish()
{
    while (!FOpen.isEmpty())
        End();
    QByteArray text(FBegin, Written());
    Release();
    return text;
}
