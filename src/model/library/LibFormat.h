#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Library documents are plain XML files or `.kli` containers (a ZIP without
// password holding the one document). Paths are given without extension;
// names match without regard to letter case.
class TLibFormat {
public:
    // The document of `<path>.xml`, else the first entry of `<path>.kli`;
    // none when neither exists or the container is empty.
    static std::optional<QByteArray> GetLibStream(const QString &path);
    // Every document of the folder, sorted by name, without extension: the
    // XML files, then the containers without an XML twin.
    static QStringList GetLibsFileName(const QString &folder);
    // Packs every file of that extension (".xml") under the folder into a
    // container, subfolders too. A document is removed only once its
    // container was written and reads back the same bytes.
    static void CriptLibs(const QString &folder, const QString &extension);
    // Unpacks every container of that extension (".kli"). An XML twin that
    // exists is kept as it is; a container is removed only once its document
    // is on disk and reads back the same bytes.
    static void DecriptLibs(const QString &folder, const QString &extension);

    // The path of the file or folder of that name in the folder, whatever its
    // letter case; empty when there is none.
    static QString FindEntry(const QString &folder, const QString &name);
};
