// Process services: the exit handler chain, ends raised while it runs, the
// run-time error notice and the command line, driven through run_program.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/process/process.h"

namespace {

// Runs main_flow as a whole program with the given parameters.
int run_with(const std::function<void()>& main_flow, std::vector<std::string> arguments = {})
{
    // Without a terminal the screen is kept where console_row_text can read it after the run.
    set_default_presenter(PresenterKind::HEADLESS);
    arguments.insert(arguments.begin(), "ruxtest");
    // The pointers lead into the strings' own storage, so the program name has to be inserted
    // before they are taken; a later change to the vector could leave them dangling.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    return run_program(static_cast<int>(argv.size()), argv.data(), main_flow);
}

// The screen rows that hold any text, with their trailing blanks removed.
std::vector<std::string> screen_lines()
{
    std::vector<std::string> lines;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        std::string text = console_row_text(row);
        // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased and then skipped.
        text.erase(text.find_last_not_of(' ') + 1);
        if (!text.empty())
            lines.push_back(text);
    }
    return lines;
}

TEST(ExitChain, HandlersRunNewestFirstAndOnce)
{
    std::vector<int> order;
    int code = run_with([&] {
        install_exit_handler([&] { order.push_back(1); });
        install_exit_handler([&] { order.push_back(2); });
        install_exit_handler([&] { order.push_back(3); });
        // This does not return to the lambda. The handlers run inside run_program, so the order is
        // complete once run_with is back.
        exit_program(7);
    });
    EXPECT_EQ(code, 7);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    order.clear();
    EXPECT_EQ(run_with([] {}), 0);
    EXPECT_TRUE(order.empty()) << "the chain is empty after a run";
}

TEST(ExitChain, HandlersSeeTheEndInProgress)
{
    int seen_code = -1;
    ErrorAddress seen_address;
    run_with([&] {
        install_exit_handler([&] {
            seen_code = exit_code();
            seen_address = error_address();
        });
        raise_runtime_error(104);
    });
    EXPECT_EQ(seen_code, 104);
    EXPECT_TRUE(seen_address.is_set());

    // Returning from the main flow runs the chain as well. The handler overwrites the 104 of the
    // first run with 0, which proves that it was called.
    run_with([&] { install_exit_handler([&] { seen_code = exit_code(); }); });
    EXPECT_EQ(seen_code, 0);
}

TEST(ExitChain, EndDuringTheChainEndsAtOnceWithTheNewCode)
{
    std::vector<std::string> steps;
    int code = run_with([&] {
        install_exit_handler([&] { steps.push_back("oldest"); });
        install_exit_handler([&] {
            steps.push_back("ending");
            // The call leaves the handler at once and drops the rest of the chain: the step after
            // it and the oldest handler never run, and 3 takes the place of 9.
            exit_program(3);
            steps.push_back("rest of ending");
        });
        install_exit_handler([&] { steps.push_back("newest"); });
        exit_program(9);
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(steps, (std::vector<std::string>{"newest", "ending"}));
}

TEST(ExitChain, RuntimeErrorInAHandlerEndsWithItsNumberAndNotice)
{
    int code = run_with([] {
        // The error comes up while a normal end with code 0 is under way. Its number replaces that
        // code, and the notice is printed as for an error in the main flow.
        install_exit_handler([] { raise_runtime_error(105); });
        exit_program(0);
    });
    EXPECT_EQ(code, 105);
    std::vector<std::string> lines = screen_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Runtime error 105 at ")) << lines[0];
}

TEST(RunProgram, UnreportedRuntimeErrorPrintsTheNotice)
{
    ErrorAddress address;
    int code = run_with([&] {
        try {
            raise_runtime_error(2);
        } catch (const RuntimeError& error) {
            // The address depends on where the raise stands, so it is taken from the error itself
            // and the same error is thrown on. The expected notice can then be compared to the
            // last digit.
            address = error.address();
            throw;
        }
    });
    EXPECT_EQ(code, 2);
    char expected[40];
    std::snprintf(expected, sizeof expected, "Runtime error 2 at %04X:%04X.", address.segment,
                  address.offset);
    EXPECT_EQ(screen_lines(), (std::vector<std::string>{expected}));
}

TEST(RunProgram, ReportedRuntimeErrorKeepsItsCodeWithoutNotice)
{
    int code = run_with([] {
        // The notice depends on the address still being set when the chain is over, while the exit
        // code does not. A handler that has reported the error itself clears the address and so
        // keeps the notice off the screen.
        install_exit_handler([] { clear_error_address(); });
        raise_runtime_error(104);
    });
    EXPECT_EQ(code, 104);
    EXPECT_TRUE(screen_lines().empty());
}

TEST(RunProgram, OutOfMemoryIsHeapOverflow)
{
    // The exception is no RuntimeError, so run_program has to turn it into number 203 itself.
    EXPECT_EQ(run_with([] { throw std::bad_alloc(); }), 203);
}

TEST(RunProgram, ExitCodeOfAnEndKeepsItsValue)
{
    // 255 is the largest code that fits the one byte of a process's exit status.
    EXPECT_EQ(run_with([] { exit_program(255); }), 255);
    EXPECT_TRUE(screen_lines().empty());
}

TEST(RuntimeErrors, AddressComesFromThePlaceAndIsNeverZero)
{
    auto address_at = [](int number, SourcePlace where) {
        try {
            raise_runtime_error(number, where);
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), number);
            return error.address();
        }
        return ErrorAddress{};
    };
    // One place is passed with two error numbers, which must give one address: the number plays no
    // part in it. The place taken below for the third call lies on another line and must give
    // another offset.
    SourcePlace here = SourcePlace::current();
    ErrorAddress first = address_at(2, here);
    ErrorAddress again = address_at(3, here);
    ErrorAddress elsewhere = address_at(2, SourcePlace::current());
    EXPECT_TRUE(first.is_set());
    EXPECT_EQ(first.segment, again.segment);
    EXPECT_EQ(first.offset, again.offset);
    EXPECT_NE(first.offset, elsewhere.offset);
}

TEST(CommandLine, ParametersCountFromOneEachArgumentWhole)
{
    std::vector<std::string> seen;
    int count = -1;
    run_with(
        [&] {
            count = param_count();
            // The loop runs one past the last parameter on purpose: with three parameters n goes
            // from 0, the program's name, to 4, which gives an empty string.
            for (int n = 0; n <= count + 1; ++n)
                seen.push_back(param_str(n));
        },
        {"/N2", "/P/bbs/board with blanks/drop/node1", "3"});
    EXPECT_EQ(count, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"ruxtest", "/N2", "/P/bbs/board with blanks/drop/node1",
                                              "3", ""}));
    EXPECT_EQ(param_str(-1), "");
}

}  // namespace
