#pragma once

#include "ladder/editing/MultipleParametersDialog.h"

#include <vector>

namespace K7Test {

// Stands in for the "Multiple Parameters" dialog while it lives: records
// every request and gives the scripted answer.
struct TScriptedMultipleParameters : IMultipleParametersDialog {
    TMultipleParametersAnswer Answer;
    std::vector<TMultipleParametersRequest> Requests;

    TScriptedMultipleParameters() { SetMultipleParametersDialog(this); }
    ~TScriptedMultipleParameters() override { SetMultipleParametersDialog(nullptr); }
    TScriptedMultipleParameters(const TScriptedMultipleParameters &) = delete;
    TScriptedMultipleParameters &operator=(const TScriptedMultipleParameters &) = delete;

    // OK with that quantity.
    void Accept(int quantity) { Answer = {true, quantity}; }
    void Cancel() { Answer = {false, 0}; }
    TMultipleParametersAnswer AskQuantity(const TMultipleParametersRequest &request) override
    {
        Requests.push_back(request);
        return Answer;
    }
};

} // namespace K7Test
