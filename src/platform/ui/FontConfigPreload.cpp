#include "platform/ui/FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

// A configuration that cannot be read is Qt's to report when it asks for
// it, as without this thread.
TFontConfigPreload::TFontConfigPreload() : FThread([] { FcInit(); })
{
}

TFontConfigPreload::~TFontConfigPreload()
{
    Wait();
}

void TFontConfigPreload::Wait()
{
    if (FThread.joinable())
        FThread.join();
}
