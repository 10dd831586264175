#include "model/xml/XmlWriter.h"

#include "model/xml/XmlEscape.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The most bytes an escape takes beyond the three a unit has room for.
constexpr qsizetype MostEscapeExtra = 2;

// Copies the units that lead the text before the first one that is not
// ASCII, or with `plain` before the first one that needs an escape in
// element text; returns how many. Eight at a time where the processor
// has SSE2: most of a document is ASCII names, numbers and spaces.
template <bool plain> qsizetype CopyAscii(char *out, const char16_t *in, qsizetype size)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        __m128i stop = _mm_cmpeq_epi16(_mm_and_si128(units, high), zero);
        if constexpr (plain) {
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('<')), _mm_cmpeq_epi16(units, _mm_set1_epi16('&'))),
                _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('>')),
                             _mm_cmpeq_epi16(units, _mm_set1_epi16('\r'))));
            stop = _mm_andnot_si128(special, stop);
        }
        if (_mm_movemask_epi8(stop) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(units, units));
    }
#endif
    for (; i < size; ++i) {
        const char16_t c = in[i];
        if (c >= 0x80 || (plain && (c == u'<' || c == u'&' || c == u'>' || c == u'\r')))
            break;
        out[i] = char(c);
    }
    return i;
}

// The units up to the next ASCII one: a run that is converted as a whole,
// so that a surrogate pair is never cut.
qsizetype NonAsciiRun(const char16_t *in, qsizetype size)
{
    qsizetype i = 0;
    while (i < size && in[i] >= 0x80)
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
    if (declared) {
        Room(Declaration.size());
        PutAscii(Declaration.data(), Declaration.size());
    }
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

void TXmlWriter::PutUnits(const char16_t *units, qsizetype size)
{
    qsizetype i = 0;
    while (i < size) {
        const qsizetype ascii = CopyAscii<false>(FAt, units + i, size - i);
        FAt += ascii;
        i += ascii;
        if (i == size)
            return;
        // Converted as Qt converts the whole text (an unpaired surrogate
        // becomes "?").
        const qsizetype run = NonAsciiRun(units + i, size - i);
        const QByteArray utf8 = QStringView(units + i, run).toUtf8();
        PutAscii(utf8.constData(), utf8.size());
        i += run;
    }
}

void TXmlWriter::Put(QStringView text)
{
    Room(RoomFor(text.size()));
    PutUnits(text.utf16(), text.size());
}

void TXmlWriter::PutEscaped(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    Room(RoomFor(size));
    qsizetype i = 0;
    while (i < size) {
        const qsizetype plain = CopyAscii<true>(FAt, units + i, size - i);
        FAt += plain;
        i += plain;
        if (i == size)
            return;
        if (units[i] >= 0x80) {
            const qsizetype run = NonAsciiRun(units + i, size - i);
            PutUnits(units + i, run);
            i += run;
            continue;
        }
        const QStringView escape = EscapeAt(text, i);
        if (escape.isEmpty()) {
            *FAt++ = char(units[i]);
        } else {
            Room(RoomFor(size - i) + MostEscapeExtra);
            PutUnits(escape.utf16(), escape.size());
        }
        ++i;
    }
}

void TXmlWriter::PutName(QAnyStringView name)
{
    name.visit([this](auto view) {
        using TView = decltype(view);
        if constexpr (std::is_same_v<TView, QStringView>) {
            PutUnits(view.utf16(), view.size());
        } else if constexpr (std::is_same_v<TView, QUtf8StringView>) {
            if (IsAscii(view))
                PutAscii(view.data(), view.size());
            else
                Put(view.toString());
        } else {
            if (IsAscii(QUtf8StringView(view.data(), view.size())))
                PutAscii(view.data(), view.size());
            else
                Put(view.toString());
        }
    });
}

void TXmlWriter::BeginChild()
{
    if (FPending) {
        PutAscii(">\n", 2);
        FPending = false;
    }
    const qsizetype indent = FOpen.size() * IndentWidth;
    std::memset(FAt, ' ', size_t(indent));
    FAt += indent;
}

void TXmlWriter::OpenTag(QAnyStringView name)
{
    BeginChild();
    *FAt++ = '<';
    PutName(name);
}

void TXmlWriter::CloseTag(QAnyStringView name)
{
    PutAscii("</", 2);
    PutName(name);
    PutAscii(">\n", 2);
}

void TXmlWriter::Start(QAnyStringView name)
{
    Room(IndentRoom() + 1 + RoomFor(name.size()));
    BeginChild();
    *FAt++ = '<';
    const qsizetype at = Written();
    PutName(name);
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
        Room(3);
        PutAscii("/>\n", 3);
        FPending = false;
        return;
    }
    const qsizetype indent = FOpen.size() * IndentWidth;
    // Room first, so the name is copied from where it stays.
    Room(indent + open.Size + 4);
    std::memset(FAt, ' ', size_t(indent));
    FAt += indent;
    PutAscii("</", 2);
    std::memcpy(FAt, FBegin + open.At, size_t(open.Size));
    FAt += open.Size;
    PutAscii(">\n", 2);
}

void TXmlWriter::Text(QAnyStringView name, QStringView value)
{
    Room(IndentRoom() + 2 + RoomFor(name.size()));
    OpenTag(name);
    *FAt++ = '>';
    PutEscaped(value);
    Room(4 + RoomFor(name.size()));
    CloseTag(name);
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
    Room(IndentRoom() + 4 + RoomFor(name.size()));
    OpenTag(name);
    PutAscii("/>\n", 3);
}

void TXmlWriter::Integer(QAnyStringView name, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    Room(IndentRoom() + 6 + 2 * RoomFor(name.size()) + qsizetype(sizeof(digits)));
    OpenTag(name);
    *FAt++ = '>';
    PutAscii(digits, end - digits);
    CloseTag(name);
}

void TXmlWriter::Boolean(QAnyStringView name, bool value)
{
    Text(name, value ? u"true" : u"false");
}

void TXmlWriter::Verbatim(QStringView element)
{
    if (element.isEmpty())
        return;
    Room(IndentRoom() + RoomFor(element.size()) + 1);
    BeginChild();
    PutUnits(element.utf16(), element.size());
    *FAt++ = '\n';
}

QByteArray TXmlWriter::Finish()
{
    while (!FOpen.isEmpty())
        End();
    // A buffer too large to be kept as a spare is the text itself: a copy
    // of a document of megabytes takes as many fresh pages again.
    if (FText.size() > MostSpareBytes) {
        FText.truncate(Written());
        FBegin = FAt = FEnd = nullptr;
        return std::exchange(FText, QByteArray());
    }
    QByteArray text(FBegin, Written());
    Release();
    return text;
}
