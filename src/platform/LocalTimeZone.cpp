#include "platform/LocalTimeZone.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <utility>

void KeepLocalTimeZone()
{
    // The leading colon names a zone file in the form every C library and
    // Qt read as the system's default zone.
    if (std::getenv("TZ") == nullptr && setenv("TZ", ":/etc/localtime", 0) == 0)
        tzset();
    // Every conversion looks TZ up again, comparing it with the environment's
    // variables one after the other: first in the list, it is found at once.
    for (char **variable = environ; variable && *variable; ++variable)
        if (std::strncmp(*variable, "TZ=", 3) == 0) {
            std::swap(*variable, environ[0]);
            break;
        }
}
