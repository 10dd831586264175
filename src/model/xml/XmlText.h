#pragma once

#include <QDomElement>
#include <QString>

// Appends <name>value</name> to the parent: documents hold their values as
// element text.
void AppendTextElement(QDomElement &parent, const QString &name, const QString &value);
