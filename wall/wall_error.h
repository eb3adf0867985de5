// The failure of an operation on the wall's files, with the sysop's message.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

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

// A ToolError "what: error text" for a non-zero DOS error number.
void check_dos_error(int error, std::string_view what);
