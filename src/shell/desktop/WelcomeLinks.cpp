#include "shell/desktop/WelcomeLinks.h"

namespace {

const QString Host = QStringLiteral("http://k7soft.invalid");

QString OpenThisPrefix()
{
    return TWelcomeLink::OpenProjectAddress() + QLatin1Char('?');
}

} // namespace

QString TWelcomeLink::NewProjectAddress()
{
    return Host + QStringLiteral("/k7/virtual_new_project.htm");
}

QString TWelcomeLink::OpenProjectAddress()
{
    return Host + QStringLiteral("/k7/virtual_open_project.htm");
}

QString TWelcomeLink::OpenThisProjectAddress(const QString &fileName)
{
    QString path = fileName;
    return OpenThisPrefix() + path.replace(QLatin1Char(' '), QStringLiteral("%20"));
}

TWelcomeLink TWelcomeLink::Classify(const QString &address)
{
    TWelcomeLink link;
    if (address == NewProjectAddress()) {
        link.Kind = NewProject;
    } else if (address == OpenProjectAddress()) {
        link.Kind = OpenProject;
    } else if (const qsizetype at = address.indexOf(OpenThisPrefix()); at >= 0) {
        link.Kind = OpenThisProject;
        link.FileName = address.mid(at + OpenThisPrefix().size()).replace(QStringLiteral("%20"), QStringLiteral(" "));
    }
    return link;
}
