#pragma once

#include <QString>
#include <QStringView>

// Appends element text as our documents hold it, in the DOM's own escaping:
// "<" and "&" always, ">" when it closes "]]>", and CR (which a parser
// would otherwise read back as a line feed); everything else as it is.
void AppendEscapedText(QString &out, QStringView text);
