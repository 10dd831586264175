#include "SimIdentity.h"

#include "SimFamily.h"
#include "model/xml/XmlStreamParser.h"

#include <QDir>
#include <QFile>

namespace {

// The oldest firmware date the simulator reports.
const char *const BaseDate = "20260101";

// The newest release ("R...") the family's firmware list accepts.
QString FamilyRelease(const QString &programFolder, const QString &family)
{
    QFile file(programFolder + QStringLiteral("/lib/system/families/") + family + QStringLiteral("/firmware.xml"));
    if (family.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    TXmlStreamParser parser(file.readAll());
    QString newest;
    if (parser.ReadRoot())
        while (parser.NextChild(1))
            if (parser.IsNamed(QLatin1StringView("version")))
                if (const QString text = parser.Text(); text.startsWith(QLatin1Char('R')) && text > newest)
                    newest = text;
    // A damaged list gives no release at all, even if versions were read before the fault.
    if (!parser.Finish())
        return QString();
    return newest;
}

// The newest date among the family's firmware files, never older than the
// simulator's own.
QString FirmwareDate(const QString &programFolder, const QString &spiid)
{
    QString newest = QString::fromLatin1(BaseDate);
    const QStringList files =
        QDir(programFolder + QStringLiteral("/firmware"))
            .entryList({QStringLiteral("*.ldr"), QStringLiteral("*.LDR")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        // For "AB02_20260315.ldr" the code is "02", from the third and fourth characters, and the
        // date is the last eight. Dates written yyyymmdd sort correctly as text.
        const QString base = QFileInfo(name).completeBaseName();
        if (base.mid(2, 2) == spiid && base.size() >= 8 && base.right(8) > newest)
            newest = base.right(8);
    }
    return newest;
}

} // namespace

TSimIdentity IdentityOfFamily(const TSimFamily &family)
{
    TSimIdentity identity;
    if (family.Name().isEmpty())
        return identity;
    identity.SpiId = family.Property(QStringLiteral("spiid"), QStringLiteral("00"));
    // Cut or padded to exactly five characters, so that 5 + 5 + 1 + 8 makes 19; "R1.2" gains one
    // blank, and no release gives five.
    const QString release =
        FamilyRelease(family.ProgramFolder(), family.Name()).left(5).leftJustified(5, QLatin1Char(' '));
    identity.Firmware =
        QStringLiteral("K7SIM") + release + QLatin1Char(' ') + FirmwareDate(family.ProgramFolder(), identity.SpiId);
    return identity;
}
