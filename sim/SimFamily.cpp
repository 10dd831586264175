#include "SimFamily.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

QMap<QString, QString> CatalogMetadata(const QString &programFolder, const QString &family)
{
    QMap<QString, QString> metadata;
    const QString catalog = programFolder + QStringLiteral("/catalog/brun.abs");
    if (!QFile::exists(catalog))
        return metadata;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("k7sim"));
        db.setDatabaseName(catalog);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT METADATA FROM FAMILIES WHERE UPPER(NAME) = UPPER(?)"));
            query.addBindValue(family);
            if (query.exec() && query.next())
                for (const QString &line : query.value(0).toString().split(QLatin1Char('\n'))) {
                    const int equals = line.indexOf(QLatin1Char('='));
                    if (equals > 0)
                        metadata.insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
                }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("k7sim"));
    return metadata;
}

QString Child(const QDomElement &element, const char *name)
{
    return element.firstChildElement(QLatin1String(name)).text().trimmed();
}

std::vector<TSimUserSet> ReadUserSets(const QString &programFolder, const QString &family)
{
    std::vector<TSimUserSet> sets;
    QFile file(programFolder + QStringLiteral("/lib/system/families/") + family + QStringLiteral("/spec.xml"));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return sets;
    const QDomElement areas = document.documentElement().firstChildElement(QStringLiteral("memoryAreas"));
    for (QDomElement area = areas.firstChildElement(QStringLiteral("area")); !area.isNull();
         area = area.nextSiblingElement(QStringLiteral("area"))) {
        if (Child(area, "type") != QLatin1String("user"))
            continue;
        const QDomElement list = area.firstChildElement(QStringLiteral("sets"));
        for (QDomElement set = list.firstChildElement(QStringLiteral("set")); !set.isNull();
             set = set.nextSiblingElement(QStringLiteral("set"))) {
            TSimUserSet entry;
            entry.Prefix = Child(set, "prefix").toUpper();
            entry.Length = Child(set, "length").toInt();
            entry.VarLength = qMax(1, Child(set, "dataTypeLength").toInt());
            entry.FirstType = Child(set.firstChildElement(QStringLiteral("dataTypes")), "dataType").toUpper();
            sets.push_back(entry);
        }
    }
    return sets;
}

} // namespace

TSimFamily TSimFamily::OfFolder(const QString &simulatorFolder)
{
    TSimFamily family;
    const QDir folder(simulatorFolder);
    QDir parent(folder);
    if (!parent.cdUp() || parent.dirName().compare(QStringLiteral("simulator"), Qt::CaseInsensitive) != 0)
        return family;
    family.FName = folder.dirName();
    family.FProgramFolder = QDir::cleanPath(simulatorFolder + QStringLiteral("/../.."));
    family.FMetadata = CatalogMetadata(family.FProgramFolder, family.FName);
    family.FUserSets = ReadUserSets(family.FProgramFolder, family.FName);
    return family;
}

QString TSimFamily::Property(const QString &key, const QString &fallback) const
{
    return FMetadata.value(key.toLower(), fallback);
}
