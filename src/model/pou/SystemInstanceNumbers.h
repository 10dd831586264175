#pragma once

#include <functional>

class TAvailableBlock;
class TIECFunctionBlockInstance;
class TPOU;

// The system library block the instance is of; nullptr when it names none
// (a user block or an unknown type).
TAvailableBlock *SystemBlockOf(const TIECFunctionBlockInstance &instance);

// Hands each system function-block instance the POU declares the smallest
// index its block has free, registered with the block, and tells `take`;
// raises K7Exception when a block's instance limit is reached. Every
// compiled copy of a function block is numbered anew, so that its timers
// and counters are its own.
void NumberSystemInstances(const TPOU &pou,
                           const std::function<void(TIECFunctionBlockInstance &instance, int index)> &take);
