// Linked into every test executable but the program's own start-up tests:
// the process starts wired as the program starts, before any test runs.
#include "app/CoreWiring.h"
#include "comm/ports/TcpMaster.h"

namespace {

// Tests talk to peers of their own on loopback, never to a controller on
// the network, whatever address a settings file or a default names.
[[maybe_unused]] const bool Wired = (WireCore(), TTcpMaster::RestrictToLoopback(true), true);

} // namespace
