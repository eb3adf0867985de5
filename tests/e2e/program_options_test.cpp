// --help, --version and unknown "--" words of the three programs, in a
// directory that is no node and in one that is: each is answered at once,
// on standard output or (a usage error) on standard error, without a
// terminal and on one, and nothing is read or written in the directory.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/e2e/door_node.h"
#include "tests/support/detached_run.h"

namespace {

constexpr int USAGE_ERROR = 2;

struct Program {
    std::string_view name;
    std::string (*binary)();
    std::string_view usage_start;
};

std::string ruxwall_binary()
{
    const char* binary = std::getenv("RUXWALL_BINARY");
    return binary != nullptr ? binary : RUXWALL_PATH;
}

std::string ruxsetup_binary()
{
    const char* binary = std::getenv("RUXSETUP_BINARY");
    return binary != nullptr ? binary : RUXSETUP_PATH;
}

const Program PROGRAMS[] = {
    {"ruxslab", ruxslab_binary, "usage: ruxslab [NODE]"},
    {"ruxwall", ruxwall_binary, "usage:\n  ruxwall html"},
    {"ruxsetup", ruxsetup_binary, "usage: ruxsetup\n"},
};

struct Option {
    std::vector<std::string> words;  // after the program's name
    int exit_code;
    bool usage_on_standard_output;   // else on standard error
    bool version_line;
};

const Option OPTIONS[] = {
    {{"--help"}, 0, true, false},
    {{"--version"}, 0, false, true},
    {{"--frobnicate"}, USAGE_ERROR, false, false},
};

class ProgramOption : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramOption, IsAnsweredWithoutTouchingTheDirectory)
{
    const Program& program = GetParam();
    TemporaryDirectory empty;
    for (const Option& option : OPTIONS) {
        SCOPED_TRACE(option.words.front());
        DetachedRun run = run_detached(program.binary(), option.words, empty.path());
        EXPECT_EQ(run.exit_code, option.exit_code) << run.standard_error;
        const std::string& usage_stream =
            option.usage_on_standard_output ? run.standard_output : run.standard_error;
        if (!option.version_line) {
            EXPECT_TRUE(usage_stream.starts_with(program.usage_start) ||
                        usage_stream.find("\n" + std::string(program.usage_start)) !=
                            std::string::npos)
                << usage_stream;
        }
        if (option.version_line) {
            EXPECT_EQ(run.standard_output, std::string(program.name) + " 2.00\n");
        }
        if (option.exit_code == USAGE_ERROR) {
            EXPECT_TRUE(run.standard_error.starts_with(std::string(program.name) +
                                                       ": unknown option --frobnicate\n"))
                << run.standard_error;
            EXPECT_EQ(run.standard_output, "");
        }
        EXPECT_EQ(directory_entries(empty.path()), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramOption, ::testing::ValuesIn(PROGRAMS),
                         [](const auto& info) { return std::string(info.param.name); });

// In a node directory, on the sysop's terminal: the door would start a local
// logon and the setup program its menu; the answer is all that comes.
class OptionInANode : public DoorNode {};

TEST_F(OptionInANode, ComesBeforeTheLocalLogonAndTheMenu)
{
    write_control_file("LOCAL");
    const std::vector<std::string> before = directory_entries(node.path());
    struct Case {
        std::string binary;
        std::vector<std::string> words;
        std::string_view shown;
        int exit_code;
    };
    const Case cases[] = {
        {ruxslab_binary(), {"/L", "--version"}, "ruxslab 2.00", 0},
        {ruxslab_binary(), {"--help"}, "ruxslab --watch NODE [DIRECTORY]", 0},
        {ruxslab_binary(), {"2", "--node=2"}, "unknown option --node=2", USAGE_ERROR},
        {ruxsetup_binary(), {"--help"}, "usage: ruxsetup", 0},
        {ruxwall_binary(), {"html", "--help"}, "ruxwall html [--last N]", 0},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.words.back());
        PtyTerminal terminal(run.binary, run.words, node.path());
        EXPECT_TRUE(terminal.wait_for_text(run.shown)) << terminal.screen_text();
        EXPECT_EQ(terminal.wait_for_exit(), run.exit_code);
        EXPECT_EQ(terminal.screen_text().find("Local Logon"), std::string::npos);
        EXPECT_EQ(terminal.screen_text().find("Install Program"), std::string::npos);
    }
    EXPECT_EQ(directory_entries(node.path()), before);
}

}  // namespace
