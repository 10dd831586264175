#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct TEdsInfo;
class TEdsInfoCollection;
class TEdsMap;
class TIniFile;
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

    // A missing file parses as an empty one.
    std::unique_ptr<TEdsMap> parse(const QString &fileName);
    // The file's text already read into `ini`: `fileName` names the file in
    // messages and leads to its device specification document.
    std::unique_ptr<TEdsMap> parse(const QString &fileName, const TIniFile &ini);
    void parseGeneral(const TIniFile &ini, TEdsMap &map) const;
    void parsePdo(const TIniFile &ini, TEdsMap &map) const;
    void parseSdo(const TIniFile &ini, TEdsMap &map) const;
    void parseEnabledPDOs(const TIniFile &ini, TEdsMap &map) const;

    // The sub-sections of an object: the sections right after the object's
    // own (its first place in the file) whose names contain the object's
    // section name, up to the first that does not.
    QStringList SubSections(const QString &objectSection) const;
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
    void ReadDefaultMappings(const TIniFile &ini, int mappingIndex, TPDO &pdo) const;
    void Warn(const QString &text) const;

    QString FFileName;
    // The file's sections in order, and where each name (upper-cased) is
    // first.
    QStringList FSections;
    QHash<QString, int> FSectionPlaces;
};
