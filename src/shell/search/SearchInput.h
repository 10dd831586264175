#pragma once

#include "model/pou/PouSearch.h"

#include <QString>

class TGlobalDataBlock;

// What the search dialog was given.
struct TSearchInput {
    QString Text;
    TWhatToFind WhatToFind = wafVariable;
    bool AllControllers = false;
};

// Checks the search dialog's entries before a search: the refusal's message,
// or an empty text and in `searchText` what the search looks for (a Modbus
// address becomes the decimal physical address it stands for in the
// controller's global data block).
QString CheckSearchInput(const TSearchInput &input, const TGlobalDataBlock *globals, QString &searchText);

// The replace dialogs' refusals of empty entries; empty when both are given.
QString CheckReplaceInput(const QString &actual, const QString &target);
QString CheckContactStyleInput(const QString &variable);
