#include "model/globals/GroupCaption.h"

#include "model/globals/IECGlobalVariables.h"
#include "platform/Translate.h"

#include <QStringList>

QString GroupCaption(const TIECGlobalVariables &group)
{
    if (group.IsFree)
        return _("DATA BLOCK");
    QStringList names;
    for (const TIECDataType *type : group.DataTypes)
        names << type->Name;
    return names.join(QLatin1Char('\\'));
}
