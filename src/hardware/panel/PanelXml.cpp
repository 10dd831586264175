/*
 * Reads a panel's XML document in two phases, first collecting records and then applying them, and
 * turns failures into damaged-entry reports. The value readers hand ThrowInvalid to the shared
 * readers as their error handler, so a bad value met during apply ends as such a report.
 */
#include "hardware/panel/PanelXml.h"

#include "model/archive/DamagedEntries.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

namespace PanelXml {

namespace {

[[noreturn]] void ThrowInvalid(const QString &name, const QString &text)
{
    throw K7Exception(Format(_("Invalid value \"%s\" in element \"%s\"."), {text, name}));
}

} // namespace

void ReadDocument(const QByteArray &xml, QLatin1StringView rootName, const QString &corrupted,
                  const std::function<void(TXmlStreamParser &parser)> &read, const std::function<void()> &apply)
{
    TXmlStreamParser parser(xml, TXmlStreamParser::KeepingBlanks);
    const bool ours = parser.ReadRoot() && parser.IsNamed(rootName);
    if (ours)
        read(parser);
    // Finish comes after read because broken XML may show only further down the document. Applying
    // waits for its result, and a syntax error is reported ahead of a wrong root name.
    QString error;
    int line = 0;
    int column = 0;
    if (!parser.Finish(&error, &line, &column)) {
        ReportDamagedEntry(corrupted + QLatin1Char(' ') + Format(QStringLiteral("%s (%d:%d)"), {error, line, column}));
        return;
    }
    if (!ours) {
        ReportDamagedEntry(corrupted);
        return;
    }
    try {
        apply();
    } catch (const K7Exception &e) {
        ReportDamagedEntry(corrupted + QLatin1Char(' ') + e.Message());
    }
}

// The views are copied, not the characters, so the tables' strings must outlive the result.
std::vector<QLatin1StringView> JoinedNames(std::initializer_list<TXmlRecord::TNames> tables)
{
    std::vector<QLatin1StringView> names;
    for (const TXmlRecord::TNames table : tables)
        names.insert(names.end(), table.begin(), table.end());
    return names;
}

bool ReadInteger(const TXmlRecord &record, QLatin1StringView name, int &value)
{
    return XmlValues::ReadInteger(record, name, value, ThrowInvalid);
}

bool ReadOrdinal(const TXmlRecord &record, QLatin1StringView name, int maxOrdinal, int &value)
{
    return XmlValues::ReadOrdinalNumber(record, name, maxOrdinal, value, ThrowInvalid);
}

} // namespace PanelXml
