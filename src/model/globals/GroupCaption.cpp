#include "model/globals/GroupCaption.h"

#include "model/globals/IECGlobalVariables.h"
#include "platform/Translate.h"

#include <QStringList>

QString GroupCaption(const TIECGlobalVariables &group)
{
    // The data block of the user area is the %MA group; a free group of
    // another prefix (the strings' block) says which it is, so that two
    // entries never read the same.
    if (group.IsFree)
        return group.Prefix.isEmpty() || group.Prefix == QLatin1String("%MA")
                   ? _("DATA BLOCK")
                   : _("DATA BLOCK") + QLatin1Char(' ') + group.Prefix;
    QStringList names;
    for (const TIECDataType *type : group.DataTypes)
        names << type->Name;
    return names.join(QLatin1Char('\\'));
}
