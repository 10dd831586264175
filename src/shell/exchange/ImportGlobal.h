#pragma once

#include "shell/exchange/ImportGlobalData.h"

#include <QByteArray>
#include <QDomDocument>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QDomElement;
class TDevice;
class TIECGlobalVariable;
class TIECGlobalVariables;
class TMemoryArea;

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

    // The workbook's document; raises K7Exception with the reader's
    // message. Windows-1252 unless the declaration names another encoding.
    static QDomDocument ReadWorkbook(const QByteArray &bytes);
    // The names of the workbook's worksheets, in file order.
    static QStringList WorksheetNames(const QByteArray &bytes);

private:
    enum TSheetKind { skUser, skDataBlock, skDevice };

    void importWorksheet(const QDomElement &worksheet, const QString &name);
    void importCommonUser(const QDomElement &worksheet, const QString &name);
    void importDataBlock(const QDomElement &worksheet, const QString &name);
    void importIO(const QDomElement &worksheet, const QString &name);
    TDevice *DeviceOfWorksheet(const QString &name);
    bool DeviceRowsFound(const QList<QDomElement> &rows, const TDevice &device, const QString &name,
                         const QString &position);
    void UpdateDeviceVariable(TIECGlobalVariable &variable);
    void ImportUserRow(TIECGlobalVariables &group, QHash<QString, TIECGlobalVariable *> &byIecName);
    void ImportDataBlockRow(TIECGlobalVariables &group, TIECGlobalVariable *&current);
    bool NameTakenElsewhere(const TIECGlobalVariable *variable) const;

    bool fillData(const QDomElement &row, int rowNumber, TSheetKind kind, const TIECGlobalVariables *group);
    bool ReadCells(const QDomElement &row, TSheetKind kind, const TIECGlobalVariables *group);
    bool CheckName();
    bool buildUserValues(const TIECGlobalVariables &group);
    bool buildDataBlockValues(const TIECGlobalVariables &group);
    bool CheckUserDataType(const TIECGlobalVariables &group);
    bool CheckBoolAttribute(const TIECGlobalVariables &group, int rows);
    void CutInitialValue(const QString &who);
    bool isVoidRow(const TIECGlobalVariables &group) const;
    void parseDataType(const QString &text, const TIECGlobalVariables &group);

    void StartWorksheet(const QString &name, TMemoryArea *area, TIECGlobalVariables *group);
    void log(const QString &text, bool error = false);
    void error(const QString &pattern, std::initializer_list<QVariant> args);

    TImportGlobalData &FData;
    TCellData cell;
    QStringList FLog;
};
