#include "LocalTimeZone.h"

#include <cstdlib>
#include <ctime>

namespace LocalTimeZone
{
void ReadOnce()
{
    if (std::getenv("TZ"))
        return;
    // The C library's own name for its default zone file; the toolkit recognises it as
    // the system zone, not as a zone called ":/etc/localtime".
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
}
}
