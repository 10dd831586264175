#pragma once

#include <QString>
#include <functional>

// What a search looks for; the search dialog's item index is the value.
enum TWhatToFind { wafVariable, wafBlock, wafBlockInstance, wafOutput, wafJump, wafCall, wafAddress, wafModbus };

// Whether a replacement is about a global or a local variable.
enum TReplaceVariableStyle { rvsGlobal, rvsLocal };

// Told of each replacement: the POU's name and the 1-based rung number.
using TReplaceLog = std::function<void(const QString &pouName, int rungNumber)>;
