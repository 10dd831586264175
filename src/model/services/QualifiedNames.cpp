/*
 * Splits dotted names into caller-supplied strings, with any further dots left in the last part.
 */
#include "model/services/QualifiedNames.h"

void SplitQualifiedBlockName(const QString &text, QString &location, QString &name)
{
    const int dot = int(text.indexOf(QLatin1Char('.')));
    location = dot < 0 ? QString() : text.left(dot);
    name = dot < 0 ? text : text.mid(dot + 1);
}

void SplitQualifiedInstanceName(const QString &text, QString &location, QString &type, QString &instance)
{
    // The outputs are cleared before the text is read, so none of them may be the text itself.
    location.clear();
    type.clear();
    instance.clear();
    const int first = int(text.indexOf(QLatin1Char('.')));
    if (first < 0)
        return;
    const int second = int(text.indexOf(QLatin1Char('.'), first + 1));
    if (second < 0) {
        type = text.left(first);
        instance = text.mid(first + 1);
        return;
    }
    location = text.left(first);
    // For "Lib.TON.T1" the dots are at 3 and 7, so the type is the 7 - 3 - 1 = 3 characters from
    // position 4.
    type = text.mid(first + 1, second - first - 1);
    instance = text.mid(second + 1);
}
