/*
 * Gives Qt the process-wide application name and the version from K7_VERSION.
 */
#include "app/ApplicationIdentity.h"

#include <QCoreApplication>

void SetApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("K7 Soft"));
    QCoreApplication::setApplicationVersion(QStringLiteral(K7_VERSION));
}
