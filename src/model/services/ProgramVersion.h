#pragma once

#include <QString>
#include <array>

// The workbench's version: major, minor, release and build, as the build
// sets them.
std::array<int, 4> GetProgramVersion();
// "major.minor.release.build".
QString GetProgramVersionText();
