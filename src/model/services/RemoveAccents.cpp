/*
 * Replaces characters one for one from a table, so the length of the text never changes.
 */
#include "model/services/RemoveAccents.h"

#include <array>
#include <utility>

QString RemoveAccents(const QString &text)
{
    // Each row maps every character on its left to the one on its right. A letter followed by a
    // separate combining accent matches no row.
    static const std::array<std::pair<const char16_t *, char16_t>, 11> table{{
        {u"~^", u' '},
        {u"áàãâä", u'a'},
        {u"ÁÀÃÂÄ", u'A'},
        {u"éèêë", u'e'},
        {u"ÉÈËÊ", u'E'},
        {u"óõòôö", u'o'},
        {u"ÓÒÔÕÖ", u'O'},
        {u"úùüû", u'u'},
        {u"ÚÙÛÜ", u'U'},
        {u"ç", u'c'},
        {u"Ç", u'C'},
    }};
    QString result = text;
    for (const auto &[from, to] : table)
        for (const char16_t *c = from; *c; ++c)
            result.replace(QChar(*c), QChar(to));
    return result;
}
