#pragma once

#include <QString>

// A group of the block chooser.
class TFunctionGroup {
public:
    QString Name;    // the key blocks refer to
    QString Caption; // already translated
};
