#pragma once

#include <QHash>
#include <QString>

// A compiled GNU gettext catalog (.mo), read by ourselves so that the
// language can change at run time whatever locales the system has.
class TMoCatalog {
public:
    // Reads the file; false (and an empty catalog) when it is missing or
    // damaged. Every offset and length is checked against the file size.
    bool LoadFromFile(const QString &fileName);
    bool LoadFromData(const QByteArray &data);

    // The translation, or the null string when the catalog has none.
    QString Lookup(const QString &source) const;
    int Count() const { return int(FEntries.size()); }

private:
    QHash<QString, QString> FEntries;
};
