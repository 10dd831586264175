/*
 * Writes an image into the folder K7_SCREENSHOTS names, or the current one when it is unset,
 * creating it if needed; the name's suffix selects the format.
 */
#include "support/Screenshot.h"

#include <QDebug>
#include <QDir>
#include <QImage>

namespace K7Test {

QString SaveScreenshot(const QImage &shot, const QString &name)
{
    const QString folder = qEnvironmentVariable("K7_SCREENSHOTS", QDir::currentPath());
    if (!QDir().mkpath(folder))
        return QString();
    const QString png = folder + QLatin1Char('/') + name;
    if (!shot.save(png))
        return QString();
    qInfo().noquote() << "screenshot:" << png;
    return png;
}

} // namespace K7Test
