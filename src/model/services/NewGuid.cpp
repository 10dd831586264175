/*
 * The Id128 format already leaves out braces and dashes.
 */
#include "model/services/NewGuid.h"

#include <QUuid>

QString NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}
