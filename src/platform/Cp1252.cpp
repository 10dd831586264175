#include "platform/Cp1252.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five undefined bytes, which
// map to the C1 control of the same value as Windows itself does.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int Encode(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        const char16_t mapped = kHigh[i] ? kHigh[i] : char16_t(0x80 + i);
        if (mapped == c)
            return 0x80 + i;
    }
    return -1;
}

// True when none of the `count` characters needs more than seven bits.
bool AllAscii(const char16_t *in, qsizetype count)
{
    char16_t any = 0;
    for (qsizetype i = 0; i < count; ++i)
        any |= in[i];
    return any < 0x80;
}

} // namespace

QByteArray ToCp1252(QStringView text)
{
    // One byte a character, written in place.
    QByteArray out(text.size(), Qt::Uninitialized);
    WriteCp1252(text, out.data());
    return out;
}

char *WriteCp1252(QStringView text, char *out)
{
    // ASCII, nearly all a build writes, maps to itself: a block of it is
    // narrowed by loops without branches, which the compiler vectorises.
    constexpr qsizetype Block = 32;
    const char16_t *in = text.utf16();
    for (qsizetype left = text.size(); left > 0;) {
        const qsizetype count = std::min(Block, left);
        if (AllAscii(in, count))
            std::copy_n(in, count, out);
        else
            std::transform(in, in + count, out, [](char16_t c) {
                const int b = Encode(c);
                return char(b < 0 ? '?' : b);
            });
        in += count;
        out += count;
        left -= count;
    }
    return out;
}

QString FromCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char raw : bytes) {
        const auto b = static_cast<unsigned char>(raw);
        if (b >= 0x80 && b <= 0x9F)
            out += QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b));
        else
            out += QChar(char16_t(b));
    }
    return out;
}

bool IsCp1252(const QString &text)
{
    for (QChar ch : text)
        if (Encode(ch.unicode()) < 0)
            return false;
    return true;
}

QString FirstOutsideCp1252(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (Encode(text[i].unicode()) >= 0)
            continue;
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.mid(i, pair ? 2 : 1).toString();
    }
    return QString();
}

QString FromUtf8OrCp1252(const QByteArray &bytes, bool *windows1252)
{
    // A byte-order mark says the encoding by itself: Notepad saves
    // "Unicode" as UTF-16 behind one, which no byte of Windows-1252 reads.
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
        marked && *marked != QStringConverter::Utf8) {
        if (windows1252)
            *windows1252 = false;
        QStringDecoder decoder(*marked);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    const bool other = utf8.hasError();
    if (windows1252)
        *windows1252 = other;
    return other ? FromCp1252(bytes) : text;
}
