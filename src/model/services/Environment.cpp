/*
 * Owns the single environment object; installing another one, or nullptr, destroys the previous,
 * so pointers from Environment must not be kept.
 */
#include "model/services/Environment.h"

namespace {

std::unique_ptr<IEnvironment> &Installed()
{
    static std::unique_ptr<IEnvironment> environment;
    return environment;
}

} // namespace

IEnvironment *Environment()
{
    return Installed().get();
}

void SetEnvironment(std::unique_ptr<IEnvironment> environment)
{
    Installed() = std::move(environment);
}
