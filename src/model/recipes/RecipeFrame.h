#pragma once

#include <QString>

// A range of consecutive global variables whose values a recipe keeps.
class TRecipeFrame {
public:
    QString InitVar;
    QString EndVar;

    // "000 (%MW1/%MW10)": the frame's position from 0 and its variables.
    QString Text(int index) const;
};
