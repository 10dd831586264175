/*
 * Holds the one factory function of the whole process, which CreatePOU calls; SetPOUFactory must
 * run before it, and a later call replaces the factory.
 */
#include "model/pou/POUFactory.h"

#include "model/pou/POU.h"

#include <stdexcept>

namespace {
TPOUFactory &Factory()
{
    static TPOUFactory factory;
    return factory;
}
} // namespace

void SetPOUFactory(TPOUFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<TPOU> CreatePOU(TPOUKind kind, IControllerHost *controller, TPOUOwner owner)
{
    if (!Factory())
        throw std::logic_error("no POU class installed");
    return Factory()(kind, controller, owner);
}
