#include "shell/desktop/WelcomeLinks.h"

#include <QUrl>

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
    // The browser reads the link as an address: every character that an
    // address holds otherwise ('%', '#', a line break, quotes) is escaped,
    // blanks as "%20", so that the file comes back whole.
    return OpenThisPrefix() + QString::fromLatin1(QUrl::toPercentEncoding(fileName, "/"));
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
        link.FileName = QUrl::fromPercentEncoding(address.mid(at + OpenThisPrefix().size()).toUtf8());
    }
    return link;
}
