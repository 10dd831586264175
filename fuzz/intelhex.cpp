// Intel HEX firmware files: converted into the flat image, which never
// reaches beyond the program flash, whether the file is refused or not.
#include "comm/firmware/IntelHex2Bin.h"
#include "platform/K7Exception.h"
#include "support/FuzzContext.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TIntelHex2Bin converter{QString()};
    try {
        converter.ExecuteText(K7Fuzz::Bytes(data, size));
    } catch (const K7Exception &) {
        // Refused files keep what was converted before.
    }
    if (converter.Image().size() > TIntelHex2Bin::ProgramFlashSize) {
        std::fprintf(stderr, "the image grew beyond the program flash\n");
        std::abort();
    }
    return 0;
}
