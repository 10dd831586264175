#pragma once

#include <QString>

class TAvailableBlock;

// What the "Multiple Parameters" dialog shows for a box whose prototype has
// a repeated group of parameters.
struct TMultipleParametersRequest {
    const TAvailableBlock *Block = nullptr; // the prototype shown
    QString FunctionType;                   // the prototype's name
    QString ParameterDescription;           // the repeated pins' descriptions, joined by " \ "
    int Min = 0;                            // bounds of the desired quantity
    int Max = 0;
    int ActualQuantity = 0; // groups the box has now; the desired quantity starts there
};

// The user's answer: `Accepted` after OK with a quantity inside the bounds
// (the dialog refuses any other), then `DesiredQuantity` holds it.
struct TMultipleParametersAnswer {
    bool Accepted = false;
    int DesiredQuantity = 0;
};

// Asks for the number of repeated-parameter groups of a box. The window
// installs the dialog; without one nothing changes.
class IMultipleParametersDialog {
public:
    virtual ~IMultipleParametersDialog() = default;
    virtual TMultipleParametersAnswer AskQuantity(const TMultipleParametersRequest &request) = 0;
};
void SetMultipleParametersDialog(IMultipleParametersDialog *dialog);
IMultipleParametersDialog *MultipleParametersDialog();
