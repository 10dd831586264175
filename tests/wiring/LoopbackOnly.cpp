// Linked into every test and benchmark process, the program's start-up
// tests included: they talk to peers of their own on loopback, never to a
// controller on the network, whatever address a settings file, a project
// or a default names.
#include "comm/ports/TcpMaster.h"

namespace {

[[maybe_unused]] const bool LoopbackOnly = (TTcpMaster::RestrictToLoopback(true), true);

} // namespace
