#pragma once

#include <QString>
#include <QUrl>

class TAvailableBlock;

// The addresses of the help pages under the program folder's help/pt/.
namespace HelpPages {

QUrl K7Help(const QString &programFolder);
QUrl InstructionsHelp(const QString &programFolder);
QUrl HardwareCatalog(const QString &programFolder);
// A system block's page: its help text names the page and the anchor
// ("timers.htm#TON").
QUrl Block(const QString &programFolder, const QString &blockHelp);
// The page of a system block: the one its help text names, else its
// group's page at the block's name.
QString BlockPage(const TAvailableBlock &prototype);
// The contact-logic section of the instructions page (contacts and coils).
QUrl ContactLogic(const QString &programFolder);

} // namespace HelpPages
