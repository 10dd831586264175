#pragma once

#include "model/pou/PouKind.h"

#include <functional>
#include <memory>

class IControllerHost;
class TPOU;

// Makes the POU objects of applications: the ladder POU installs itself
// here (tests install a POU class of their own).
using TPOUFactory = std::function<std::unique_ptr<TPOU>(TPOUKind kind, IControllerHost *controller, TPOUOwner owner)>;

void SetPOUFactory(TPOUFactory factory);
// Raises std::logic_error when no factory is installed.
std::unique_ptr<TPOU> CreatePOU(TPOUKind kind, IControllerHost *controller, TPOUOwner owner);
