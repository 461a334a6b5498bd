#pragma once

// How an execution of a command ended, as announced to its subscribers. Every int is a
// value of the type: a subscriber takes one it has no name for as a failure.
enum Tarvell_ExecuteResult : int
{
    ExecuteResultSuccess = 0,
    ExecuteResultFailure = 1,
    // The save command found the read/write partition full.
    ExecuteResultNoSpace = 2
};
