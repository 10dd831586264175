/*
 * Gathers what a family's program folder says about it: key=value metadata from an SQLite catalog
 * and the groups of the user memory areas from an XML specification. OfFolder derives the name and
 * the program folder from the simulator's path, then runs both readers once. Later lookups work on
 * the values kept in the object and touch no file. A source that is missing or can't be opened
 * leaves its part empty, and the other is still read.
 */
#include "SimFamily.h"

#include "model/xml/XmlStreamParser.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <optional>

namespace {

QMap<QString, QString> CatalogMetadata(const QString &programFolder, const QString &family)
{
    QMap<QString, QString> metadata;
    const QString catalog = programFolder + QStringLiteral("/catalog/brun.abs");
    if (!QFile::exists(catalog))
        return metadata;
    {
        // This block ends the lives of the query and the database handle before removeDatabase
        // below, which needs a connection that nothing uses any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("k7sim"));
        db.setDatabaseName(catalog);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT METADATA FROM FAMILIES WHERE UPPER(NAME) = UPPER(?)"));
            query.addBindValue(family);
            if (query.exec() && query.next())
                for (const QString &line : query.value(0).toString().split(QLatin1Char('\n'))) {
                    // Only the first equals sign splits, so "Key = a=b" is stored as "key" with
                    // "a=b". A line without the sign, or with nothing before it, is skipped, and a
                    // repeated key keeps its last value.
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

// The first element of a name gives its value, as a DOM's first child
// element would.
using TFirst = std::optional<QString>;

void KeepFirst(TFirst &field, TXmlStreamParser &parser)
{
    // An empty first element also fills the field, so a later one of the same name can't replace
    // it.
    if (!field)
        field = parser.Text().trimmed();
}

TSimUserSet ReadSet(TXmlStreamParser &parser)
{
    TFirst prefix, length, typeLength, firstType;
    bool typesRead = false;
    // The depth of the set element is taken before the parser moves on; its children are read
    // against it, and those of dataTypes one level deeper.
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        if (parser.IsNamed(QLatin1StringView("prefix")))
            KeepFirst(prefix, parser);
        else if (parser.IsNamed(QLatin1StringView("length")))
            KeepFirst(length, parser);
        else if (parser.IsNamed(QLatin1StringView("dataTypeLength")))
            KeepFirst(typeLength, parser);
        else if (parser.IsNamed(QLatin1StringView("dataTypes")) && !typesRead)
            for (typesRead = true; parser.NextChild(depth + 1);)
                if (parser.IsNamed(QLatin1StringView("dataType")))
                    KeepFirst(firstType, parser);
    }
    // Missing or non-numeric text becomes 0 through toInt. Length may stay 0, but the bytes per
    // variable are raised to at least 1.
    return {prefix.value_or(QString()).toUpper(), length.value_or(QString()).toInt(),
            qMax(1, typeLength.value_or(QString()).toInt()), firstType.value_or(QString()).toUpper()};
}

// An area's type and the sets of its first list; only user areas keep theirs.
void ReadArea(TXmlStreamParser &parser, std::vector<TSimUserSet> &sets)
{
    TFirst type;
    // The optional tells "no list yet" from "an empty list", so an empty first list still shuts
    // out later ones.
    std::optional<std::vector<TSimUserSet>> own;
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        if (parser.IsNamed(QLatin1StringView("type"))) {
            KeepFirst(type, parser);
        } else if (parser.IsNamed(QLatin1StringView("sets")) && !own) {
            own.emplace();
            while (parser.NextChild(depth + 1))
                if (parser.IsNamed(QLatin1StringView("set")))
                    own->push_back(ReadSet(parser));
        }
    }
    // The type is judged only after all children are read, because it may come after the sets.
    if (type == QLatin1String("user") && own)
        sets.insert(sets.end(), own->begin(), own->end());
}

std::vector<TSimUserSet> ReadUserSets(const QString &programFolder, const QString &family)
{
    QFile file(programFolder + QStringLiteral("/lib/system/families/") + family + QStringLiteral("/spec.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    TXmlStreamParser parser(file.readAll());
    std::vector<TSimUserSet> sets;
    // Set at the first memoryAreas element, which ends the outer loop, so a second one is not
    // read.
    bool areasRead = false;
    if (parser.ReadRoot())
        while (!areasRead && parser.NextChild(1))
            if (parser.IsNamed(QLatin1StringView("memoryAreas")))
                for (areasRead = true; parser.NextChild(2);)
                    if (parser.IsNamed(QLatin1StringView("area")))
                        ReadArea(parser, sets);
    // A damaged spec gives no sets, as an unreadable one does.
    return parser.Finish() ? sets : std::vector<TSimUserSet>();
}

} // namespace

TSimFamily TSimFamily::OfFolder(const QString &simulatorFolder)
{
    TSimFamily family;
    const QDir folder(simulatorFolder);
    QDir parent(folder);
    // The folder must lie directly in one named "simulator": ".../simulator/abc" gives the name
    // "abc" and, two levels up, the program folder. Elsewhere the family stays empty.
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
    // Keys were stored in lower case, hence the conversion. The fallback serves an absent key
    // only; a key with an empty value returns that empty value.
    return FMetadata.value(key.toLower(), fallback);
}

quint32 TSimFamily::InputsAddress() const
{
    return Property(QStringLiteral("inputs_initial_address"), QStringLiteral("0")).toUInt();
}

quint32 TSimFamily::OutputsAddress() const
{
    return Property(QStringLiteral("outputs_initial_address"), QStringLiteral("512")).toUInt();
}
