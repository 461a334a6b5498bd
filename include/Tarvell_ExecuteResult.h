#pragma once

// How an execution of a command ended, as announced to its subscribers.
enum Tarvell_ExecuteResult
{
    ExecuteResultSuccess = 0,
    ExecuteResultFailure = 1,
    // The save command found the read/write partition full.
    ExecuteResultNoSpace = 2
};
