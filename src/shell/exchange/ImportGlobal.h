#pragma once

#include "shell/exchange/ImportGlobalData.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDevice;
class TIECDataType;
class TIECGlobalVariable;
class TIECGlobalVariables;
class TMemoryArea;
class TXmlStreamParser;

// Brings the chosen worksheets of a spreadsheet workbook into a
// controller's global variables: the user area's fixed groups by IEC
// address, its data block by IEC address and member name, and the I/O
// devices' variables by slot and IEC address. Every step and refusal is a
// log line; refusals are also error lines, counted in the import data.
class TImportGlobal {
public:
    explicit TImportGlobal(TImportGlobalData &data);

    // Told of every log line as it is written.
    std::function<void(const QString &line)> OnLog;
    const QStringList &Log() const { return FLog; }

    // Imports the worksheets the data names; raises K7Exception when the
    // bytes are no readable XML document. Changes made before a failure stay.
    void import(const QByteArray &bytes);

    // The names of the workbook's worksheets, in file order; raises
    // K7Exception as import does, and when the workbook holds no worksheet.
    static QStringList WorksheetNames(const QByteArray &bytes);

private:
    enum TSheetKind { skUser, skDataBlock, skDevice };
    // A cell as the workbook has it: its "Index" and "MergeAcross", and the
    // text of its "Data".
    struct TCell {
        int Index = 0;
        bool HasIndex = false;
        int MergeAcross = 0;
        bool HasData = false;
        QString Data;
    };
    // A row: its number in the worksheet (from 1; "Index" skips rows) and
    // its cells.
    struct TRow {
        int Number = 0;
        std::vector<TCell> Cells;
    };
    // A worksheet: its name, and the rows of its first table.
    struct TWorksheet {
        QString Name;
        std::vector<TRow> Rows;
    };

    // The worksheets of the workbook, in file order, with the rows of those
    // whose names are wanted. The workbook is read by its namespace, as
    // every spreadsheet program writes it, whatever the prefixes. Raises
    // K7Exception with the reader's message and position when the bytes
    // are no readable XML document, and with the reason when the root is
    // no workbook. Windows-1252 unless the declaration names another
    // encoding.
    static std::vector<TWorksheet> ReadWorkbook(const QByteArray &bytes, const QStringList &wanted);
    // The rows of the first "Table" of the worksheet the parser entered.
    static void ReadRows(TXmlStreamParser &parser, std::vector<TRow> &rows);
    static void ReadCell(TXmlStreamParser &parser, TCell &cell);

    void importWorksheet(const TWorksheet &worksheet);
    void importCommonUser(const TWorksheet &worksheet);
    void importDataBlock(const TWorksheet &worksheet);
    void importIO(const TWorksheet &worksheet);
    TDevice *DeviceOfWorksheet(const QString &name);
    bool DeviceRowsFound(const TWorksheet &worksheet, const TDevice &device, const QString &position);
    void UpdateDeviceVariable(TIECGlobalVariable &variable);
    void ImportUserRow(TIECGlobalVariables &group, QHash<QString, TIECGlobalVariable *> &byIecName);
    void ImportDataBlockRow(TIECGlobalVariables &group, TIECGlobalVariable *&current);
    bool NameTakenElsewhere(const TIECGlobalVariable *variable) const;
    // The user-area group a worksheet's name reads back to, or none.
    TIECGlobalVariables *GroupOfWorksheet(const QString &name, bool dataBlock) const;
    // Whether the row's initial value is one the variable's grid cell
    // refuses for that type; the refusal is logged as an error.
    bool InitialValueRefused(const QString &who, const TIECDataType *type, TIECVarType varType);

    bool fillData(const TRow &row, TSheetKind kind, const TIECGlobalVariables *group);
    bool ReadCells(const TRow &row, TSheetKind kind, const TIECGlobalVariables *group);
    bool CheckName();
    bool buildUserValues(const TIECGlobalVariables &group);
    bool buildDataBlockValues(const TIECGlobalVariables &group);
    bool CheckUserDataType(const TIECGlobalVariables &group);
    bool CheckBoolAttribute(const TIECGlobalVariables &group, int rows);
    void CutTexts(const QString &who);
    void CutDescription(const QString &who);
    bool isVoidRow(const TIECGlobalVariables &group) const;
    void parseDataType(const QString &text, const TIECGlobalVariables &group);

    void StartWorksheet(const QString &name, TMemoryArea *area, TIECGlobalVariables *group);
    void log(const QString &text, bool error = false);
    void error(const QString &pattern, std::initializer_list<QVariant> args);

    TImportGlobalData &FData;
    TCellData cell;
    QStringList FLog;
};
