#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QStringList>

// For keeping elements that nothing here understands verbatim: the text of
// each child of the root's first child named `list`, in order, exactly as
// the document writes it. The document is one a reader found whole; empty
// when it has no such list.
QStringList ChildElementSources(const QByteArray &xml, QLatin1StringView list);
