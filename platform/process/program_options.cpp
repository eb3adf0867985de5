// --help, --version and unknown "--" words, answered alike by the three
// programs.
//
// Deliberate: the answer is written and the exit code given back without
// the console or any file touched, so that these words work in any
// directory and leave nothing there; DOS switches ("/X") never reach here.
#include "platform/process/program_options.h"

#include <cstdio>
#include <string>

#include "platform/process/sysop_message.h"

namespace {

constexpr std::string_view OPTION_PREFIX = "--";
constexpr std::string_view HELP_WORD = "--help";
constexpr std::string_view VERSION_WORD = "--version";

// Writes the text whole to the stream.
void write_text(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

// The answer to one word of the command line, if it is an option.
std::optional<int> answer_program_option(const ProgramUsage& program, std::string_view word)
{
    if (!word.starts_with(OPTION_PREFIX))
        return std::nullopt;
    if (word == HELP_WORD) {
        write_text(stdout, program.usage);
        return 0;
    }
    if (word == VERSION_WORD) {
        write_text(stdout, std::string(program.name) + " " + RUX_VERSION + "\n");
        return 0;
    }
    tell_sysop("unknown option " + std::string(word));
    write_text(stderr, program.usage);
    return USAGE_ERROR_EXIT_CODE;
}
