#include "model/xml/XmlWriter.h"

#include "model/xml/XmlEscape.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

} // namespace

TXmlWriter::TXmlWriter(bool declared)
{
    if (declared)
        Put(Declaration);
}

void TXmlWriter::Grow(qsizetype n)
{
    const qsizetype written = Written();
    FText.resize(std::max(2 * FText.size(), written + n + 1024));
    FBegin = reinterpret_cast<char16_t *>(FText.data());
    FAt = FBegin + written;
    FEnd = FBegin + FText.size();
}

void TXmlWriter::Put(QStringView text)
{
    if (text.isEmpty())
        return;
    Room(text.size());
    std::memcpy(FAt, text.data(), size_t(text.size()) * sizeof(char16_t));
    FAt += text.size();
}

void TXmlWriter::Put(QLatin1StringView text)
{
    Room(text.size());
    for (const char c : text)
        *FAt++ = static_cast<unsigned char>(c);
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
    Put(QStringView(FBegin + open.At, open.Size));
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
    return QStringView(FBegin, Written()).toUtf8();
}
