#pragma once

#include <QString>
#include <QStringList>

// The value lists that the inspector's list items offer, in the order
// shown; translated entries in the current language.

QStringList FillBoolean();
// The triggers a task of that type may take: Time and Event for a
// preemptive task, also Cyclic for a non-preemptive one, none otherwise.
QStringList FillTriggerTypes(int taskType);
QStringList FillBaudRates();
// 0 (with zero) or 1 up to 31.
QStringList FillLnk05NetIds(bool withZero);
// 0 (with zero) or 1 up to 247.
QStringList FillModbusNetIds(bool withZero);
// 1 up to 127.
QStringList FillNodeIds();
// The baud rates without 38400 on controllers of build configuration 1.
QStringList FillDeviceBaudRates(int buildConfiguration);
QStringList FillParities();
QStringList FillStopBits();
QStringList FillDataBits();
// Every elementary data type but STRING, in the data types' order.
QStringList FillElementaryDataTypes();

// A boolean item's text read back: "true" in English or in the current
// language, in any letter case.
bool ItemTextIsTrue(const QString &text);

// The plain numbers from `from` up to `to`.
QStringList NumberTexts(int from, int to);
