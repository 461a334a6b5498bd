#pragma once

// The process's local time zone, settled once at start-up.
//
// Stored measurement times are UTC seconds shown in local time, so reading a report turns
// every stored time into local time. With TZ unset, the C library looks at
// "/etc/localtime" again on each such conversion (the toolkit asks it to re-check the
// zone every time), several file checks per measurement, which made reading every
// measurement of a large site take twice the time of its SQL statements. TZ set to
// ":/etc/localtime" names the same file, read once: every local time stays exactly what
// it was (the same rules, the repeated autumn hour as unambiguous as before), and the
// toolkit treats that value as the system zone, so it reports the same zone.
//
// The instrument's system zone does not change while the program runs (the technician's
// zone is the time-zone setting, applied by the program itself), so reading the file once
// loses nothing.
namespace LocalTimeZone
{
// When TZ is not set, sets it to ":/etc/localtime"; a TZ set by whoever started the
// program (an empty one meaning UTC included) is left as it is. Call it first in main,
// before any thread starts: changing the environment is not thread-safe.
void ReadOnce();
}
