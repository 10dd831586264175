#pragma once

#include <QString>

// The text without the accents the operator panel's display cannot show:
// '~' and '^' become blanks, accented a, e, o, u and c (either case) their
// plain letters. Accented i is left as it is.
QString RemoveAccents(const QString &text);
