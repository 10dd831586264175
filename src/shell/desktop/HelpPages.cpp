/*
 * Builds the local file addresses of the help pages. The public functions supply a path that may
 * carry an anchor after "#", and Page turns it into a URL with the anchor as its fragment.
 */
#include "shell/desktop/HelpPages.h"

#include "model/library/AvailableBlock.h"
#include "model/library/FunctionGroup.h"

namespace {

QUrl Page(const QString &programFolder, const QString &path)
{
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    // Without a "#" the index is -1, and left(-1) returns the whole path. The anchor has to be set
    // apart, because fromLocalFile would take "#" as part of the file name.
    QUrl url = QUrl::fromLocalFile(programFolder + QStringLiteral("/help/pt/") + path.left(hash));
    if (hash >= 0)
        url.setFragment(path.mid(hash + 1));
    return url;
}

} // namespace

namespace HelpPages {

QUrl K7Help(const QString &programFolder)
{
    return Page(programFolder, QStringLiteral("k7_help/k7_help.htm#k7_intro/Sobre.htm"));
}

QUrl InstructionsHelp(const QString &programFolder)
{
    return Page(programFolder, QStringLiteral("instructions/iec_instrucoes.htm#Sobre.htm"));
}

QUrl HardwareCatalog(const QString &programFolder)
{
    return Page(programFolder, QStringLiteral("hardware/hardware.htm#Sobre.htm"));
}

QUrl Block(const QString &programFolder, const QString &blockHelp)
{
    return Page(programFolder, QStringLiteral("instructions/") + blockHelp);
}

QString BlockPage(const TAvailableBlock &prototype)
{
    QString page = prototype.FHelpSource;
    // A block "TON" in the group "timers" without a help text gives "timers.htm#TON"; with neither
    // help text nor group the page stays empty.
    if (page.isEmpty() && prototype.Group)
        page = prototype.Group->Name + QStringLiteral(".htm#") + prototype.Name;
    return page;
}

QUrl ContactLogic(const QString &programFolder)
{
    return Page(programFolder, QStringLiteral("instructions/iec_instrucoes.htm#logica_contatos"));
}

} // namespace HelpPages
