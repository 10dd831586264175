/*
 * Joins three separately translated lines and the caller's error, which is appended as given after
 * a blank line.
 */
#include "model/archive/CorruptedProject.h"

#include "platform/Translate.h"

QString CorruptedProjectMessage(const QString &error)
{
    const QString lineBreak = QStringLiteral("\r\n");
    return _("Selected project file is corrupted.") + lineBreak +
           _("Try opening an existing backup version that may be posted") + lineBreak +
           _("at the same folder of QRJ file. Error message below:") + lineBreak + lineBreak + error;
}
