#pragma once

// Which kind of stored report the report screens show: an antenna site's or a
// microwave path's, or none yet. Scoped, so that the short names Site, Path and None
// do not land in the global namespace; the fixed underlying type keeps any integer
// that reaches the selector a valid value of the type, so that it can be checked.
enum class ReportMode : int
{
    Site = 0,
    Path = 1,
    None = 2
};
