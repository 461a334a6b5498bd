#pragma once

// Thrown by value for programming errors: a required pointer that is null, an
// identifier out of range, too few cells for a report row, or the removal of an
// observer, tick recipient or subscriber that is not registered.
enum ExceptionCodes
{
    ExceptionCodeBadArgument = 911
};
