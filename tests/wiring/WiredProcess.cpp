// Linked into every test executable but the program's own start-up tests:
// the process starts wired as the program starts, before any test runs.
#include "app/CoreWiring.h"

namespace {

[[maybe_unused]] const bool Wired = (WireCore(), true);

} // namespace
