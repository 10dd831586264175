#include "platform/LocalTimeZone.h"

#include <cstdlib>
#include <ctime>

void KeepLocalTimeZone()
{
    // The leading colon names a zone file in the form every C library and
    // Qt read as the system's default zone.
    if (std::getenv("TZ") == nullptr && setenv("TZ", ":/etc/localtime", 0) == 0)
        tzset();
}
