/*
 * Folds ASCII names by hand and leaves the rest to Qt.
 */
#include "model/archive/FoldedName.h"

QString FoldedName(const QString &name)
{
    qsizetype firstCapital = -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Beyond ASCII, folding is the Unicode tables' business.
        if (c >= 0x80)
            return name.toCaseFolded();
        if (firstCapital < 0 && c >= u'A' && c <= u'Z')
            firstCapital = i;
    }
    if (firstCapital < 0)
        return name;
    // The copy shares the name's buffer until data() detaches it, so the caller's string stays
    // unchanged; for "abC" the loop starts at 2.
    QString folded = name;
    QChar *data = folded.data();
    for (qsizetype i = firstCapital; i < folded.size(); ++i)
        if (const char16_t c = data[i].unicode(); c >= u'A' && c <= u'Z')
            data[i] = QChar(char16_t(c + (u'a' - u'A')));
    return folded;
}
