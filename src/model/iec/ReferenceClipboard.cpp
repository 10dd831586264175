/*
 * Carries variables over the clipboard as XML. CopyVariables lets each reference write itself into
 * the payload, and ClipboardVariables hands Paste a callback that collects the records through
 * ReadClipboardVariables.
 */
#include "model/iec/ReferenceClipboard.h"

#include "model/clipboard/GenericClipboard.h"
#include "model/iec/IECReference.h"
#include "model/xml/XmlWriter.h"

namespace {

constexpr QLatin1StringView ClipboardVariableFields[] = {
    QLatin1StringView("name"),       QLatin1StringView("description"),   QLatin1StringView("data_type"),
    QLatin1StringView("var_type"),   QLatin1StringView("length"),        QLatin1StringView("first_index"),
    QLatin1StringView("last_index"), QLatin1StringView("initial_value"), QLatin1StringView("attrib")};

} // namespace

void CopyVariables(TGenericClipboard &clipboard, const std::vector<const TIECReference *> &references)
{
    clipboard.Copy(QString::fromLatin1(ClipboardKey::References), [&references](TXmlWriter &writer) {
        for (const TIECReference *reference : references)
            reference->GetAsXmlStream(writer);
    });
}

std::vector<TXmlRecord> ReadClipboardVariables(TXmlStreamParser &parser)
{
    std::vector<TXmlRecord> variables;
    // The depth is taken before the first NextChild, so that the loop is tied to the element the
    // parser stands in now.
    const int depth = parser.Depth();
    while (parser.NextChild(depth))
        variables.emplace_back().Read(parser, ClipboardVariableFields);
    return variables;
}

std::vector<TXmlRecord> ClipboardVariables(TGenericClipboard &clipboard)
{
    QString key;
    std::vector<TXmlRecord> variables;
    const auto read = [&variables](TXmlStreamParser &parser) { variables = ReadClipboardVariables(parser); };
    // The key is known only after Paste returns, so records read under another key are dropped
    // here.
    if (!clipboard.Paste(key, read) || key != QLatin1String(ClipboardKey::References))
        return {};
    return variables;
}
