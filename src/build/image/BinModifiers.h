#pragma once

#include <cstdint>

class TBuildResult;
class TController;

// The controller recognised its CPU with a one-slot chassis on its bus:
// writes the option word of every deferred patch of the build over its
// built file and over the image files, where that file lies in the image,
// and returns the image's new checksum. A listed file that is gone is
// passed over. Raises K7Exception when the image cannot be read or a file
// cannot be written.
uint32_t ApplyBinModifiers(const TController &controller, const TBuildResult &result);
