#include "model/xml/XmlWriter.h"

#include "model/xml/XmlEscape.h"
#include "model/xml/XmlText.h"

#include <charconv>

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
        FText.append(Declaration);
}

TXmlWriter::TXmlWriter(const QDomElement &parent) : FTree{parent}
{
}

void TXmlWriter::AppendName(QAnyStringView name)
{
    name.visit([this](auto view) {
        if constexpr (std::is_same_v<decltype(view), QUtf8StringView>) {
            if (IsAscii(view))
                FText.append(QLatin1StringView(view.data(), view.size()));
            else
                FText.append(view.toString());
        } else {
            FText.append(view);
        }
    });
}

void TXmlWriter::Indent()
{
    static constexpr char Spaces[] = "                                                                ";
    qsizetype left = FOpen.size() * IndentWidth;
    while (left > 0) {
        const qsizetype n = std::min<qsizetype>(left, sizeof(Spaces) - 1);
        FText.append(QLatin1StringView(Spaces, n));
        left -= n;
    }
}

void TXmlWriter::BeginChild()
{
    if (FPending) {
        FText.append(u">\n");
        FPending = false;
    }
    Indent();
}

void TXmlWriter::Start(QAnyStringView name)
{
    if (!FTree.isEmpty()) {
        FTree.append(AppendElement(FTree.last(), name.toString()));
        return;
    }
    BeginChild();
    FText.append(u'<');
    const qsizetype at = FText.size();
    AppendName(name);
    FOpen.append({at, FText.size() - at});
    FPending = true;
}

void TXmlWriter::End()
{
    if (FTree.size() > 1)
        FTree.removeLast();
    if (FOpen.isEmpty())
        return;
    const TOpen open = FOpen.back();
    FOpen.removeLast();
    if (FPending) {
        FText.append(u"/>\n");
        FPending = false;
        return;
    }
    Indent();
    // Room first, so the name is copied from where it stays.
    FText.reserve(FText.size() + open.Size + 4);
    FText.append(u"</");
    FText.append(QStringView(FText).mid(open.At, open.Size));
    FText.append(u">\n");
}

void TXmlWriter::OpenText(QAnyStringView name)
{
    BeginChild();
    FText.append(u'<');
    AppendName(name);
    FText.append(u'>');
}

void TXmlWriter::CloseText(QAnyStringView name)
{
    FText.append(u"</");
    AppendName(name);
    FText.append(u">\n");
}

void TXmlWriter::Text(QAnyStringView name, QStringView value)
{
    if (!FTree.isEmpty())
        return AppendTextElement(FTree.last(), name.toString(), value.toString());
    OpenText(name);
    AppendEscapedText(FText, value);
    CloseText(name);
}

void TXmlWriter::ShortText(QAnyStringView name, QStringView value)
{
    if (!FTree.isEmpty())
        AppendShortTextElement(FTree.last(), name.toString(), value.toString());
    else if (value.isEmpty())
        Empty(name);
    else
        Text(name, value);
}

void TXmlWriter::Empty(QAnyStringView name)
{
    if (!FTree.isEmpty()) {
        AppendElement(FTree.last(), name.toString());
        return;
    }
    BeginChild();
    FText.append(u'<');
    AppendName(name);
    FText.append(u"/>\n");
}

void TXmlWriter::Integer(QAnyStringView name, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    if (!FTree.isEmpty())
        return AppendTextElement(FTree.last(), name.toString(), QLatin1StringView(digits, end - digits));
    OpenText(name);
    FText.append(QLatin1StringView(digits, end - digits));
    CloseText(name);
}

void TXmlWriter::Boolean(QAnyStringView name, bool value)
{
    Text(name, value ? u"true" : u"false");
}

QByteArray TXmlWriter::Finish()
{
    if (!FTree.isEmpty()) {
        FTree.resize(1);
        return QByteArray();
    }
    while (!FOpen.isEmpty())
        End();
    return FText.toUtf8();
}
