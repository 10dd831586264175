#pragma once

#include <QString>
#include <functional>

// What a search looks for; the search dialog's item index is the value.
enum TWhatToFind { wafVariable, wafBlock, wafBlockInstance, wafOutput, wafJump, wafCall, wafAddress, wafModbus };

// Whether a replacement is about a global or a local variable.
enum TReplaceVariableStyle { rvsGlobal, rvsLocal };

// Told of each replacement: the POU's name and the 1-based rung number.
using TReplaceLog = std::function<void(const QString &pouName, int rungNumber)>;

// Which contact styles a contact-style replacement turns into which.
struct TContactStyleSwaps {
    bool OpenToClosed = true;
    bool ClosedToOpen = true;
    bool PositiveToNegative = true;
    bool NegativeToPositive = true;
};

// The search-found switch of the workbench: on while the element the last
// search found stands, which shows the Search Next command; deleting that
// element turns it off.
bool SearchFound();
void SetSearchFound(bool value);
