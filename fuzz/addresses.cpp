// Direct addresses as typed or read from documents (%MW12, %I0.2,
// %IW1.3.5): split into their parts and stepped to the next name.
#include "model/services/IecAddress.h"
#include "support/FuzzContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    K7Fuzz::TContext::Get().Reset();
    const QString text = K7Fuzz::Text(data, size);
    ParseIECAddress(text, false);
    ParseIECAddress(text, true);
    NextIECName(text);
    return 0;
}
