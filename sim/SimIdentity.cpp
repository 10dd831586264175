#include "SimIdentity.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The oldest firmware date the simulator reports.
const char *const BaseDate = "20260101";

QString FamilySpiId(const QString &programFolder, const QString &family)
{
    QString spiid = QStringLiteral("00");
    const QString catalog = programFolder + QStringLiteral("/catalog/brun.abs");
    if (family.isEmpty() || !QFile::exists(catalog))
        return spiid;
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
                    const QString entry = line.trimmed();
                    if (entry.startsWith(QStringLiteral("spiid="), Qt::CaseInsensitive))
                        spiid = entry.mid(6).trimmed();
                }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("k7sim"));
    return spiid;
}

// The newest release ("R...") the family's firmware list accepts.
QString FamilyRelease(const QString &programFolder, const QString &family)
{
    QFile file(programFolder + QStringLiteral("/lib/system/families/") + family + QStringLiteral("/firmware.xml"));
    QDomDocument document;
    if (family.isEmpty() || !file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return QString();
    QString newest;
    for (QDomElement e = document.documentElement().firstChildElement(QStringLiteral("version")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("version")))
        if (e.text().startsWith(QLatin1Char('R')) && e.text() > newest)
            newest = e.text();
    return newest;
}

// The newest date among the family's firmware files, never older than the
// simulator's own.
QString FirmwareDate(const QString &programFolder, const QString &spiid)
{
    QString newest = QString::fromLatin1(BaseDate);
    const QStringList files = QDir(programFolder + QStringLiteral("/firmware"))
                                  .entryList({QStringLiteral("*.ldr"), QStringLiteral("*.LDR")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        const QString base = QFileInfo(name).completeBaseName();
        if (base.mid(2, 2) == spiid && base.size() >= 8 && base.right(8) > newest)
            newest = base.right(8);
    }
    return newest;
}

} // namespace

TSimIdentity IdentityOfFolder(const QString &simulatorFolder)
{
    TSimIdentity identity;
    const QDir folder(simulatorFolder);
    QDir parent(folder);
    if (!parent.cdUp() || parent.dirName().compare(QStringLiteral("simulator"), Qt::CaseInsensitive) != 0)
        return identity;
    const QString family = folder.dirName();
    const QString programFolder = QDir::cleanPath(simulatorFolder + QStringLiteral("/../.."));
    identity.SpiId = FamilySpiId(programFolder, family);
    const QString release = FamilyRelease(programFolder, family).left(5).leftJustified(5, QLatin1Char(' '));
    identity.Firmware = QStringLiteral("K7SIM") + release + QLatin1Char(' ') + FirmwareDate(programFolder, identity.SpiId);
    return identity;
}
