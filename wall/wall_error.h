// The failure of an operation on the wall's files, with the sysop's message.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/process/process.h"

// A failure the sysop is told about; ruxwall ends with exit code 1. A failing
// file operation carries its DOS error number (101 for any other failure),
// for the door, which turns it into a run-time error.
struct ToolError : std::runtime_error {
    explicit ToolError(const std::string& message, int number = 101)
        : std::runtime_error(message), dos_error(number)
    {
    }
    int dos_error;
};

// A ToolError for a non-zero DOS error number: what the file services noted
// ("opening /bbs/rux/GRAFITI.ANS: No such file or directory"), or else
// "what: error text".
void check_dos_error(int error, std::string_view what);
// The ToolError of a run-time error: its detail, or else "what: error text".
[[noreturn]] void throw_tool_error(const RuntimeError& error, std::string_view what);
