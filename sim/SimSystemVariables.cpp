/*
 * Works out the data-memory address of each system variable from two XML documents. The first
 * gives the groups of the system area, each with a start address and a unit length; the second
 * lists variables under a group prefix with an offset, which is turned into an address and stored
 * by name.
 */
#include "SimSystemVariables.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

struct TGroup {
    int Address = 0;
    int VarLength = 1;
};

// The text of each direct child element of the current element, by name.
QHash<QString, QString> ChildTexts(QXmlStreamReader &xml)
{
    // Each child is read to its end, so the reader is left at the end of the current element and
    // the caller's loop goes on behind it.
    QHash<QString, QString> texts;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (name == QLatin1String("dataTypes") || name == QLatin1String("sets"))
            xml.skipCurrentElement();
        else
            texts.insert(name, xml.readElementText(QXmlStreamReader::SkipChildElements));
    }
    return texts;
}

// The system area's groups of spec.xml by prefix.
QHash<QString, TGroup> ReadGroups(const QString &fileName)
{
    QHash<QString, TGroup> groups;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    QXmlStreamReader xml(&file);
    bool system = false;
    int address = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Holds until the next type element, so an area's type has to come before its address and
        // sets.
        if (xml.name() == QLatin1String("type"))
            system = xml.readElementText() == QLatin1String("system");
        else if (system && xml.name() == QLatin1String("address"))
            address = xml.readElementText().toInt();
        else if (system && xml.name() == QLatin1String("set")) {
            const QHash<QString, QString> set = ChildTexts(xml);
            groups.insert(set.value(QStringLiteral("prefix")),
                          {address, qMax(1, set.value(QStringLiteral("dataTypeLength")).toInt())});
            // Groups follow one another: a set of length 16 at address 1000 puts the next one at
            // 1016.
            address += set.value(QStringLiteral("length")).toInt();
        }
    }
    return groups;
}

} // namespace

void TSimSystemVariables::Load(const QString &familyFolder)
{
    FAddresses.clear();
    const QHash<QString, TGroup> groups = ReadGroups(familyFolder + QStringLiteral("/spec.xml"));
    QFile file(familyFolder + QStringLiteral("/db_global_system_area.xml"));
    if (groups.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    QString prefix;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The prefix applies to the variables after it, until another one comes; those under an
        // unknown prefix are passed over.
        if (xml.name() == QLatin1String("prefix"))
            prefix = xml.readElementText();
        else if (xml.name() == QLatin1String("var") && groups.contains(prefix)) {
            const QHash<QString, QString> var = ChildTexts(xml);
            const TGroup group = groups.value(prefix);
            // With a group at 1000 and a unit length of 2, offset 3 gives 1006.
            FAddresses.insert(var.value(QStringLiteral("name")),
                              group.Address + var.value(QStringLiteral("offset")).toInt() * group.VarLength);
        }
    }
}
