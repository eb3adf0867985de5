// Process services: command-line parameters, the chain of exit handlers, run-time
// errors and the top level of each program.
//
// A run ends in one of two ways, both carried up the stack as exceptions so that
// every open file and buffer is released on the way: exit_program (an end the
// program asks for, with an exit code) and raise_runtime_error (a failing
// operation, with an error number and a non-zero error address). run_program
// catches both at the top, runs the exit handlers newest first and answers the
// exit code, so that a test can drive a whole program in-process.
//
// Code must never swallow these two exceptions: no catch (...) without rethrow.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

// Location of a run-time error: two 16-bit words, both zero when the end is not
// a run-time error.
struct ErrorAddress {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    bool is_set() const { return segment != 0 || offset != 0; }
};

// A failing operation; carries the error number of the exit report's table
// and, for the sysop, what failed on the host ("appending to /bbs/rux/
// GRAFITI.ANS: No such file or directory"; empty when nothing more is known).
class RuntimeError : public std::exception {
public:
    RuntimeError(int number, ErrorAddress address, std::string detail = {});
    int number() const { return number_; }
    ErrorAddress address() const { return address_; }
    const std::string& detail() const { return detail_; }
    const char* what() const noexcept override;

private:
    int number_;
    ErrorAddress address_;
    std::string detail_;
    std::string text_;
};

// An end the program asked for.
class ProgramEnd {
public:
    explicit ProgramEnd(int code) : code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// A place in the source, filled in by the compiler at the call (both g++ and
// clang, which the fuzz build uses, know these built-ins).
struct SourcePlace {
    const char* file_name;
    unsigned line;
    static constexpr SourcePlace current(const char* file_name = __builtin_FILE(),
                                         unsigned line = __builtin_LINE())
    {
        return {file_name, line};
    }
};

// Raises a run-time error; the error address is derived from the caller's
// place in the source, never zero.
[[noreturn]] void raise_runtime_error(
    int number, SourcePlace where = SourcePlace::current());
// The same with what failed on the host.
[[noreturn]] void raise_runtime_error(
    int number, std::string detail, SourcePlace where = SourcePlace::current());

// Ends the run with the exit code: the exit handlers run newest first, then the
// process ends. Asked for while the handlers run, it ends the process at once:
// the handlers that have run are not run again and the rest of the current one
// is skipped.
[[noreturn]] void exit_program(int code);

using ExitHandler = std::function<void()>;
void install_exit_handler(ExitHandler handler);

// The exit code and error address of the end in progress (for the exit
// report), and what failed on the host when a run-time error says so;
// clearing the address marks the error reported and drops its detail.
int exit_code();
ErrorAddress error_address();
const std::string& error_detail();
void clear_error_address();

// Command-line parameters, counted from 1 as DOS does (0 is the program
// name); each argument of the process is one parameter, blanks kept.
void set_command_line(std::vector<std::string> parameters);
int param_count();
std::string param_str(int n);

// Runs a program: takes the command line, starts the console, calls main_flow,
// turns its end (a return counts as exit code 0) into the exit sequence, writes
// the run-time error notice "Runtime error N at SSSS:OOOO." on the console when
// an error address is still set after the handlers, and below it the error's
// detail as a sysop's line (both on standard error too when no terminal
// shows the console), stops the console and
// answers the exit code. The handler chain is empty again afterwards.
int run_program(int argc, char** argv, const std::function<void()>& main_flow);
