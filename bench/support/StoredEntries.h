#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Each entry's stored bytes by name, found through the file's central
// directory: an entry that a save wrote again differs (its encryption
// header is drawn anew), one that it carried over does not.
QHash<QString, QByteArray> StoredEntries(const QString &fileName);
