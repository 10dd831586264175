#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TController;
class TDevice;
class TIECGlobalVariable;
class TIECGlobalVariables;
class TIECReference;

// Writes a controller's user-area and I/O-device global variables as one
// workbook in the office suite's XML spreadsheet format: one worksheet per
// variable group, every cell a string. The spreadsheet import reads the
// same file back by worksheet name and cell position.
class TExportGlobal {
public:
    explicit TExportGlobal(TController &controller);

    // The whole export: the file choice, the overwrite question, the file
    // written in one piece and the outcome shown. A failure leaves an
    // existing file as it was.
    void exportGlobalDb();

    // The workbook's bytes: CR LF lines in Windows-1252.
    QByteArray Workbook();

    // The name a chosen file is written under: ".xls" appended unless it
    // already ends so (letter case ignored).
    static QString SpreadsheetFileName(const QString &chosen);
    // Writes the bytes in one piece; false when the file cannot be written.
    static bool SaveWorkbook(const QString &fileName, const QByteArray &bytes);
    // The text with the five characters XML reserves written as entities.
    static QString escapeXml(const QString &text);
    // The first character of the text that XML cannot hold (a control
    // character other than tab and line breaks); 0 when there is none.
    static char16_t CharacterXmlLacks(const QString &text);
    // The worksheet of a user-area group: "DATA_BLOCK", or its data types'
    // names joined by "," (TOD and DT for the long time types). The export
    // adds the group's prefix where an earlier group has the name.
    static QString WorksheetName(const TIECGlobalVariables &group);

private:
    bool selectFileName();
    bool confirmOverwrite() const;
    void writeHeader();
    void exportUserArea();
    void exportMemoryGroup(const TIECGlobalVariables &group, const QString &name);
    void exportFixedGroup(const TIECGlobalVariables &group);
    void exportDataBlock(const TIECGlobalVariables &group);
    void exportIOAreas();
    void exportDevice(const TDevice &device, const QString &name);
    void beginWorksheet(const QString &name, int rows);
    void endWorksheet();
    void addRow(const QStringList &cells);
    void addVariableRow(const TIECReference &variable, const QString &iecName, const QString &name,
                        const QString &typeText, const QString &attribute);
    QByteArray saveWorkbook();

    QString fileName;
    QStringList list;
    TController &controller;
};
