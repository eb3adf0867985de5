// Process services: the command line, the exit handler chain, run-time errors
// and the top level that turns every end of a run into an exit code.
//
// Deliberate choices:
// - Both ends travel as exceptions (ProgramEnd, RuntimeError) so that every
//   open file and buffer is released on the way up; run_program alone catches
//   them.
// - An end raised while the handlers run ends the sequence at once: the
//   handler chain is popped before each handler runs, so none runs twice, and
//   the handlers not yet run are dropped.
// - An end the program asks for clears the error address: only a run-time
//   error leaves one set, which is what makes the notice appear.
// - The error address is made from the failing call's place in the source:
//   segment from a hash of the file name, offset from the line, so one place
//   always gives the same address.
// - Each argument the BBS passes is one parameter, blanks and all: on Linux
//   the BBS has already split its command line, and a directory with a blank
//   in its name must reach the door whole.
// - The BBS's hang-up signals are watched for the whole run, exit handlers
//   included, so that none of them is ever cut short by the signal's default
//   action; from the exit handlers on, a hang-up no longer ends the run.
#include "platform/process/process.h"

#include <cstdio>
#include <new>
#include <string_view>
#include <utility>

#include "platform/console/console.h"
#include "platform/host/hang_up_signals.h"
#include "platform/process/sysop_message.h"

namespace {

struct ProcessState {
    std::vector<ExitHandler> exit_handlers;
    int exit_code = 0;
    ErrorAddress error_address;
    std::string error_detail;
    std::vector<std::string> parameters;
};

ProcessState process;

constexpr int HEAP_OVERFLOW_ERROR = 203;
constexpr std::uint32_t FNV_OFFSET_BASIS = 2166136261u;
constexpr std::uint32_t FNV_PRIME = 16777619u;

// A 16-bit hash of a file name (FNV-1a folded to 16 bits).
std::uint16_t file_name_hash(std::string_view file_name)
{
    std::uint32_t hash = FNV_OFFSET_BASIS;
    for (char character : file_name) {
        hash ^= static_cast<unsigned char>(character);
        hash *= FNV_PRIME;
    }
    return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

// The error address of a place in the source; never both words zero.
ErrorAddress address_of(const SourcePlace& where)
{
    ErrorAddress address{file_name_hash(where.file_name),
                         static_cast<std::uint16_t>(where.line)};
    if (!address.is_set())
        address.offset = 1;
    return address;
}

// "Runtime error N at SSSS:OOOO."
std::string runtime_error_notice(int number, ErrorAddress address)
{
    char notice[64];
    std::snprintf(notice, sizeof notice, "Runtime error %d at %04X:%04X.", number,
                  address.segment, address.offset);
    return notice;
}

// Records how the run ends.
void record_end(int code, ErrorAddress address, std::string detail = {})
{
    process.exit_code = code;
    process.error_address = address;
    process.error_detail = std::move(detail);
}

// Runs step, turning the end it raises into the recorded exit code and
// error address. Answers false when step ended the run that way.
template <typename Step>
bool run_recording_end(Step&& step)
{
    try {
        step();
        return true;
    } catch (const ProgramEnd& end) {
        record_end(end.code(), {});
    } catch (const RuntimeError& error) {
        record_end(error.number(), error.address(), error.detail());
    } catch (const std::bad_alloc&) {
        record_end(HEAP_OVERFLOW_ERROR, address_of(SourcePlace::current()));
    }
    return false;
}

// Runs the exit handlers newest first; an end raised by one of them ends the
// sequence with its code, the rest of the chain dropped.
void run_exit_handlers()
{
    while (!process.exit_handlers.empty()) {
        ExitHandler handler = std::move(process.exit_handlers.back());
        process.exit_handlers.pop_back();
        if (!run_recording_end(handler)) {
            process.exit_handlers.clear();
            return;
        }
    }
}

}  // namespace

// A run-time error with its number and where it happened.
RuntimeError::RuntimeError(int number, ErrorAddress address, std::string detail)
    : number_(number), address_(address), detail_(std::move(detail)),
      text_(runtime_error_notice(number, address))
{
}

// The notice the top level would print for this error.
const char* RuntimeError::what() const noexcept
{
    return text_.c_str();
}

// Raises a run-time error located at the caller.
void raise_runtime_error(int number, SourcePlace where)
{
    throw RuntimeError(number, address_of(where));
}

// Raises a run-time error located at the caller, with its host detail.
void raise_runtime_error(int number, std::string detail, SourcePlace where)
{
    throw RuntimeError(number, address_of(where), std::move(detail));
}

// Ends the run with an exit code.
void exit_program(int code)
{
    throw ProgramEnd(code);
}

// Adds a handler that runs before every one installed earlier; an empty one
// is ignored.
void install_exit_handler(ExitHandler handler)
{
    if (handler)
        process.exit_handlers.push_back(std::move(handler));
}

// The exit code of the end in progress.
int exit_code()
{
    return process.exit_code;
}

// The error address of the end in progress; zero unless a run-time error.
ErrorAddress error_address()
{
    return process.error_address;
}

// What failed on the host, for the run-time error in progress.
const std::string& error_detail()
{
    return process.error_detail;
}

// Marks the run-time error as reported.
void clear_error_address()
{
    process.error_address = {};
    process.error_detail.clear();
}

// Sets the command line: the program name, then the parameters.
void set_command_line(std::vector<std::string> parameters)
{
    process.parameters = std::move(parameters);
}

// Number of parameters after the program name.
int param_count()
{
    return process.parameters.empty() ? 0 : static_cast<int>(process.parameters.size()) - 1;
}

// The n-th parameter (0: the program name); empty when there is none.
std::string param_str(int n)
{
    if (n < 0 || n >= static_cast<int>(process.parameters.size()))
        return {};
    return process.parameters[n];
}

// Runs a program from its start to its exit code.
int run_program(int argc, char** argv, const std::function<void()>& main_flow)
{
    set_command_line(std::vector<std::string>(argv, argv + argc));
    record_end(0, {});
    console_start(console_default_presenter());
    hang_up_watch_start();
    if (run_recording_end(main_flow))
        record_end(0, {});
    hang_up_watch_run_ending();
    run_exit_handlers();
    if (process.error_address.is_set()) {
        std::string notice = runtime_error_notice(process.exit_code, process.error_address);
        run_recording_end([&notice] {
            console_report_line(notice);
            if (!process.error_detail.empty())
                report_to_sysop(process.error_detail);
        });
    }
    console_stop();
    hang_up_watch_run_over();
    process.exit_handlers.clear();
    return process.exit_code;
}
