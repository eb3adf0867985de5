// How an action ended the run, for tests that call a Part in-process: the
// code of the ProgramEnd or the number of the RuntimeError it raised.
#pragma once

#include "platform/process/process.h"

// The exit code of the ProgramEnd that the action raises, -1 when none.
template <typename Action>
int program_end_code(Action action)
{
    try {
        action();
    } catch (const ProgramEnd& end) {
        return end.code();
    }
    return -1;
}

// The number of the RuntimeError that the action raises, 0 when none.
template <typename Action>
int runtime_error_number(Action action)
{
    try {
        action();
    } catch (const RuntimeError& error) {
        return error.number();
    }
    return 0;
}
