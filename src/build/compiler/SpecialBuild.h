#pragma once

#include "build/compiler/BlockCall.h"

class TAvailableBlock;
class TController;
class TPOU;

// The recipe block becomes no code: its operands name the variables of
// the recipe handshake, which it switches on. True unless the block's
// interface is too short for its five operands or there is no controller.
bool BuildRecipe(const TAvailableBlock &block, const TCallParams &params, TController *controller,
                 TRecipeHandshake &handshake, const TBlockCallWriter::TLog &log);

// The CPU resources that a special-build function block claims: counter
// inputs, pulse outputs and filtered analog inputs, recorded in `claims`;
// a point claimed twice or unsuitable is an error. False only when the call
// cannot be finished. The build numbers the instance.
bool ApplySpecialBuild(const TAvailableBlock &block, const QString &instanceName, const TCallParams &params, TPOU *pou,
                       TController *controller, TSpecialClaims &claims, const TBlockCallWriter::TLog &log,
                       const TBuildResult &build);
