#pragma once

#include "hardware/accesspath/RealDtCommMode.h"

#include <QString>

// Stored and written as their ordinals: the order is part of the documents.
enum TAccessPathProtocol { appNone, appLnk05, appModbus, appProfibusDP };
enum TActivityCommMode { acmSlave, acmMaster };
enum TAccessPathDirection { apdSend, apdReceive };
enum TProfibusDirection { pdIn, pdOut, pdInOut };
enum TModbusDecodeAdd { mdaPosition, mdaAddress };
enum TNumericBase { nubDecimal, nubHexa };

// The texts the property inspector shows and accepts, read as every
// enumeration's texts are (EnumTexts.h): translated or in English.
QString ProtocolToString(TAccessPathProtocol protocol);
TAccessPathProtocol StringToProtocol(const QString &text);
QString ActivityCommModeToString(TActivityCommMode mode);
TActivityCommMode StringToActivityCommMode(const QString &text);
QString AccessPathDirectionToString(TAccessPathDirection direction);
TAccessPathDirection StringToAccessPathDirection(const QString &text);
QString ProfibusDirectionToString(TProfibusDirection direction);
TProfibusDirection StringToProfibusDirection(const QString &text);
QString DecodeModeToString(TModbusDecodeAdd mode);
TModbusDecodeAdd StringToDecodeMode(const QString &text);
// A code outside the named functions leaves `text` as it was.
void ModbusFunctionToString(int function, QString &text);
int StringToModbusFunction(const QString &text);
