#pragma once

// The kind of an alignment target, and so the mode of the aligner and the kind of a job,
// a task and a stored measurement. A job whose tests name neither kind is Unassigned.
enum class AlignmentInformationType : int
{
    Site = 0, // one antenna of a site, sector and antenna position
    Path = 1, // one microwave point-to-point path
    Unassigned = 2
};
