#pragma once

#include "model/iec/IECAttribute.h"
#include "model/iec/IECDataType.h"

#include <QString>
#include <QStringList>

class TController;
class TIECDataType;

// What the spreadsheet import wizard carries from step to step: the target,
// the choices of its first two steps and the outcome of the last import.
struct TImportGlobalData {
    TController *controller = nullptr;
    QString xmlFileName;
    bool deleteOldVariables = false;
    QStringList worksheetNames;
    QStringList errors;
    int importedQty = 0;
    int updatedQty = 0;
    int deletedQty = 0;
};

// One worksheet row as the import reads it.
struct TCellData {
    QString iecName;
    QString name;
    TIECDataType *dataType = nullptr;
    TIECAttribute attribute = atbNone;
    QString initialValue;
    QString description;
    int ioAddress = 0;
    int modbusAddress = 0;
    int key = -1;
    QString offset;
    int retentiveIndex = -1;
    int firstIndex = -1;
    int lastIndex = -1;
    int size = -1;
    TIECVarType varType = ivtSingle;
    // The data-type cell's text, for the messages that name it.
    QString dataTypeText;
};
