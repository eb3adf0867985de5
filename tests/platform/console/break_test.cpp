// Ctrl-Break: noticed at the next write or key read, it writes "^C" and a line
// end and ends the run with exit code 255; the exit handlers still write.
#include <functional>

#include "platform/process/process.h"
#include "tests/platform/console/console_fixture.h"

namespace {

// Plays short main flows through run_program on the headless console and checks the exit code and
// the rows left on screen. A break is requested either directly in the flow or from the fake
// host's wait hook, which stands for a key pressed while the console waits. Text written after the
// break must not appear, so rows are compared whole.
class BreakTest : public ConsoleTest {
protected:
    // Runs a main flow as a program would be run.
    static int run(const std::function<void()>& main_flow)
    {
        char name[] = "ruxslab";
        char* argv[] = {name, nullptr};
        return run_program(1, argv, main_flow);
    }

    static std::string row(int number)
    {
        std::string text = console_row_text(number);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
        // empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(BreakTest, NoticedAtTheNextWrite)
{
    int code = run([] {
        console_write_text("ab");
        console_request_break();
        console_write_text("never");
    });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(row(1), "ab^C");
    EXPECT_EQ(console_screen().cursor_row, 2);
    EXPECT_EQ(console_screen().cursor_column, 1);
}

TEST_F(BreakTest, NoticedAtTheNextKeyRead)
{
    // No key is queued, so the read has to wait, and the break arrives in the middle of it.
    host.on_wait([](unsigned) { console_request_break(); });
    int code = run([] {
        console_read_key();
        console_write_text("never");
    });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(row(1), "^C");
}

TEST_F(BreakTest, NoticedWhileALineIsRead)
{
    host.on_wait([](unsigned) { console_request_break(); });
    int code = run([] {
        console_push_keys("ab");
        console_read_line();
    });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(row(1), "ab^C");
}

TEST_F(BreakTest, WaitingKeysDoNotHideIt)
{
    int code = run([] {
        // Three keys are ready, so the read could succeed at once; the break must still win.
        console_push_keys("xyz");
        console_request_break();
        console_read_key();
    });
    EXPECT_EQ(code, 255);
}

TEST_F(BreakTest, ExitHandlersWriteAfterIt)
{
    int code = run([] {
        install_exit_handler([] { console_write_line("Program Termination"); });
        console_request_break();
        console_write_char('x');
    });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(row(1), "^C");
    EXPECT_EQ(row(2), "Program Termination");
}

TEST_F(BreakTest, KeyWaitingDoesNotActOnIt)
{
    console_request_break();
    // Asked outside a run: the pending break neither counts as a key nor prints "^C".
    EXPECT_FALSE(console_key_waiting());
    EXPECT_EQ(row(1), "");
}

}  // namespace
