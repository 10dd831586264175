/*
 * Passes the name to the shared type list with the fixed application name and the libraries.
 */
#include "model/globals/GlobalTypeLookup.h"

#include "model/iec/IECDataTypes.h"
#include "model/library/Libraries.h"
#include "model/library/SystemLibraries.h"

TIECDataType *FindApplicationDataType(const QString &name)
{
    return IECDataTypes().Find(name, QStringLiteral("Application"), Libraries());
}
