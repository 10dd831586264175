#pragma once

#include <QByteArray>
#include <QString>

// A `.kli` container: a ZIP file without password holding one document
// (a library document or a device specification) under its bare file name.
// Only its first entry counts.
class TKliContainer {
public:
    // The first entry's bytes; false when the container has no entry. A
    // damaged or missing container raises a K7Exception.
    static bool ReadFirstEntry(const QString &containerPath, QByteArray &data);
    // Creates the container (replacing one that exists) holding the file
    // under its file name.
    static void Create(const QString &containerPath, const QString &filePath);
    // Writes the first entry into the file, replacing it; false when the
    // container has no entry.
    static bool ExtractFirstEntry(const QString &containerPath, const QString &filePath);
};
