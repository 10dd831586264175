#pragma once

#include "platform/IniFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct TEdsInfo;
class TEdsInfoCollection;
class TEdsMap;
class TEdsObjects;
class TNetRemoteCan;
class TPDO;

// Reads EDS files (CiA 306) into maps of PDOs and objects, lists the
// catalog's EDS files, and gives a new node the defaults of its EDS and of
// the device specification document beside it.
class TEdsParser {
public:
    // The path of the file parsed last: the device specification document
    // lies beside it.
    const QString &FileName() const { return FFileName; }

    // An EDS file's text: UTF-8 when its bytes are, else Windows-1252 (a
    // superset of Latin-1, which device vendors' tools write); a missing
    // file is an empty one.
    static TIniFile ReadFile(const QString &fileName);
    // The same of the file's bytes already read.
    static TIniFile ReadText(const QByteArray &bytes);

    // A missing file parses as an empty one. A value the parser needs and
    // cannot read throws, naming the file, section and line; a file that
    // leaves its PDOs without objects is reported and read without them.
    std::unique_ptr<TEdsMap> parse(const QString &fileName);
    // The file's text already read into `ini`: `fileName` names the file in
    // messages and leads to its device specification document.
    std::unique_ptr<TEdsMap> parse(const QString &fileName, const TIniFile &ini);
    void parseGeneral(const TEdsObjects &objects, TEdsMap &map) const;
    static QString EmergencyCobIdText(const TEdsObjects &objects);
    void parsePdo(const TEdsObjects &objects, TEdsMap &map) const;
    void parseSdo(const TEdsObjects &objects, TEdsMap &map) const;
    void parseEnabledPDOs(const TEdsObjects &objects, TEdsMap &map) const;

    // The hexadecimal number after "SUB"; 0 without one.
    static int GetSubIndex(const QString &section);

    static std::unique_ptr<TEdsInfo> parseInfo(const QString &fileName);
    static std::unique_ptr<TEdsInfo> parseInfo(const QString &fileName, const TIniFile &ini);
    // Every EDS file of the user's imported folder, then of the program's
    // catalog, each list sorted by name.
    static std::unique_ptr<TEdsInfoCollection> GetAllInfo();

    // Gives a node just added to a port the EDS's PDOs, the document's
    // defaults, both SDO lists and its variables. `map` is what `parse`
    // of this parser returned.
    void loadDefaultsInRemoteCan(TNetRemoteCan &node, const TEdsMap &map) const;
    // The same with the document's text already read (none: std::nullopt).
    void loadDefaultsInRemoteCan(TNetRemoteCan &node, const TEdsMap &map,
                                 const std::optional<QByteArray> &specification) const;
    // The document's path without extension: the EDS path without ".eds".
    QString SpecificationBaseName() const;

private:
    // Applies the device specification document's text, when there is one.
    void LoadXmlSpecs(TNetRemoteCan &node, const std::optional<QByteArray> &specification) const;
    // The text of the document beside the EDS parsed last; none without one.
    std::optional<QByteArray> ReadXmlSpecs() const;
    // A mapping object's default mappings into the PDO, which they enable.
    void ReadDefaultMappings(const TEdsObjects &objects, int mappingIndex, TPDO &pdo) const;
    void Warn(const QString &text) const;

    QString FFileName;
};
