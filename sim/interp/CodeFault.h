#pragma once

#include <string>

// Bad code met while running: what went wrong. The interpreter adds where
// and stops the program.
struct TCodeFault {
    std::string What;
};
