#include "hardware/panel/PanelXml.h"

#include "model/archive/DamagedEntries.h"
#include "model/log/LogManager.h"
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

void ReadDocument(const QByteArray &xml, const QString &rootName, const QString &corrupted,
                  const std::function<void(const QDomElement &root)> &read)
{
    QDomDocument document;
    QString error;
    try {
        if (!ParseKeepingBlanks(xml, document, error))
            throw K7Exception(error);
        const QDomElement root = document.documentElement();
        if (root.tagName() != rootName)
            ReportDamagedEntry(corrupted);
        else
            read(root);
    } catch (const K7Exception &e) {
        ReportDamagedEntry(corrupted + QLatin1Char(' ') + e.Message());
    }
}

bool ReadInteger(const QDomElement &parent, const QString &name, int &value)
{
    return XmlValues::ReadInteger(parent, name, value, ThrowInvalid);
}

bool ReadOrdinal(const QDomElement &parent, const QString &name, int maxOrdinal, int &value)
{
    return XmlValues::ReadOrdinalNumber(parent, name, maxOrdinal, value, ThrowInvalid);
}

} // namespace PanelXml
