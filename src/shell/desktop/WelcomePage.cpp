/*
 * Builds the welcome page as one HTML string: Html reads the template and the recent list, and
 * Fill puts the table rows where the marker stands. Nothing is kept between calls, so each call
 * reads the files afresh.
 */
#include "shell/desktop/WelcomePage.h"

#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/project/Recent.h"
#include "shell/desktop/WelcomeLinks.h"

#include <QDir>
#include <QFile>

QString TWelcomePage::Placeholder()
{
    return QStringLiteral("<!--RECENT-PROJECTS-->");
}

QString TWelcomePage::TemplateFile(const QString &settingsFolder, const QString &webLanguage)
{
    return QDir(settingsFolder).filePath(QStringLiteral("web/") + webLanguage + QStringLiteral("/index.htm"));
}

QString TWelcomePage::Fill(const QString &templateHtml, const TRecent &recent)
{
    QString rows;
    for (int i = 0; i < recent.Count(); ++i) {
        const TRecentEntry &entry = recent.Items(i);
        // All four texts go into one arg call, which substitutes in a single pass. The escaped
        // address can hold "%3A" for a drive's colon, and chained calls would take its "%3" for
        // the third placeholder.
        rows +=
            QStringLiteral("<tr><td><a href=\"%1\">%2</a></td><td>%3</td><td>%4</td></tr>\n")
                .arg(TWelcomeLink::OpenThisProjectAddress(entry.FileName).toHtmlEscaped(), entry.Name.toHtmlEscaped(),
                     entry.Date.toHtmlEscaped(), QDir::toNativeSeparators(entry.FileName).toHtmlEscaped());
    }
    if (rows.isEmpty())
        rows = QStringLiteral("<tr><td colspan=\"3\">%1</td></tr>\n").arg(_("No recent projects").toHtmlEscaped());
    QString html = templateHtml;
    // A template without the marker, such as the empty text of an unreadable file, gets a table at
    // its end.
    if (!html.contains(Placeholder()))
        html += QStringLiteral("<table>") + Placeholder() + QStringLiteral("</table>");
    return html.replace(Placeholder(), rows);
}

QString TWelcomePage::Html(const QString &settingsFolder, const QString &webLanguage)
{
    QFile file(TemplateFile(settingsFolder, webLanguage));
    const QString templateHtml = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    try {
        return Fill(templateHtml, TRecent(TRecent::FileIn(settingsFolder)));
    } catch (const K7Exception &) {
        // A damaged list shows as an empty one; the next project opened
        // writes it afresh.
        return Fill(templateHtml, TRecent(QString()));
    }
}
