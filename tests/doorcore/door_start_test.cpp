// Door start-up as a whole run: the start colours for ANSI and ASCII callers,
// the caller's names and node in their stored form, RIP asked for locally,
// the multitasker report, and the exit step putting the local screen back.
#include <gtest/gtest.h>

#include <vector>

#include "console/environment.h"
#include "console/utf8_probe.h"
#include "doorcore/comm_start.h"
#include "doorcore/door_input.h"
#include "doorcore/door_start.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"
#include "platform/process/process.h"
#include "tests/doorcore/doorcore_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

// Runs door_start inside run_program and checks the door state, the bytes the caller received and
// the local screen afterwards. A test first writes the control file, through remote_caller for a
// caller on the line or directly for a local logon, then calls run_door_start, which copies the
// global `door` into `started` before the program ends. Assertions on `started` therefore see the
// state as door_start left it, while those on the console, `multitasker_in_use` and `caller_input`
// read the globals after the run.
class DoorStartTest : public DoorcoreTest {
protected:
    // Runs door_start as the only step of a whole program with the given
    // parameters; the local keyboard gets the keys first.
    int run_door_start(std::vector<std::string> parameters, std::string keys = {},
                       std::function<void()> after_start = {})
    {
        // Parameters follow the program name in argv, so "/W" from a test arrives as argv[1].
        parameters.insert(parameters.begin(), "RUXSLAB");
        std::vector<char*> argv;
        // Iterates by reference because argv holds pointers into these strings; the vector must
        // not grow or change once they are taken.
        for (std::string& parameter : parameters)
            argv.push_back(parameter.data());
        // The order matters: the keys are queued before door_start because a local logon reads
        // them, and the snapshot comes before after_start because that step may call exit_program
        // and not return.
        return run_program(static_cast<int>(argv.size()), argv.data(), [&] {
            console_go_headless();
            console_push_keys(keys);
            multitasker_in_use = detect_multitasker();
            door_start("RUX.CTL");
            started = door;
            if (after_start)
                after_start();
        });
    }

    // A DOOR.SYS for a caller on COM1 at 38400 with the given name and graphics.
    void write_door_sys(const std::string& name, const std::string& graphics)
    {
        std::vector<std::string> lines(20);
        lines[0] = "COM1:";
        lines[4] = "38400";
        lines[9] = name;
        lines[18] = "30";
        lines[19] = graphics;
        std::string contents;
        for (const std::string& line : lines)
            contents += line + "\r\n";
        write_file(directory.file_path("DOOR.SYS"), contents);
    }

    void write_control_file(const std::string& contents)
    {
        write_file(directory.file_path("RUX.CTL"), contents);
    }

    // Connects a caller through the control file and a DOOR.SYS.
    void remote_caller(const std::string& graphics, const std::string& name = "Jane Roe")
    {
        // The caller has to exist first, since its device name goes into the control file.
        caller = std::make_unique<SocketCaller>();
        write_control_file("BBSTYPE DOORSYS\r\nTELNET OFF\r\nDEVICE1 " + caller->device() + "\r\n");
        write_door_sys(name, graphics);
    }

    TemporaryDirectory directory;
    DoorState started;
};

TEST_F(DoorStartTest, AnsiCallerGetsOnlyTheBlueBackgroundThenGreen)
{
    remote_caller("GR");
    EXPECT_EQ(run_door_start({}), 0);
    EXPECT_EQ(started.graphics_mode, GRAPHICS_ANSI);
    // The whole stream is compared, so one extra colour sequence fails the test. The last one,
    // 32;40, agrees with the foreground 2 and background 0 checked below.
    EXPECT_EQ(caller->received(),
              "\x1b[0;30m\r\n" + std::string(UTF8_PROBE) + "\x1b[!\r\n\x1b[44m\x1b[32;40m");
    EXPECT_EQ(started.current_fore, 2);
    EXPECT_EQ(started.current_back, 0);
}

TEST_F(DoorStartTest, AsciiCallerGetsNoStartColour)
{
    remote_caller("NG");
    EXPECT_EQ(run_door_start({}), 0);
    EXPECT_EQ(started.graphics_mode, GRAPHICS_ASCII);
    // Unlike the ANSI case there is no 44 or 40 background code; the green foreground is still
    // expected.
    EXPECT_EQ(caller->received(), "\x1b[0;30m\r\n" + std::string(UTF8_PROBE) + "\x1b[!\r\n\x1b[32m");
    EXPECT_EQ(started.current_fore, 2);
    EXPECT_EQ(started.current_back, 0);
}

TEST_F(DoorStartTest, CallersCharacterSetIsFoundOutOrForced)
{
    struct Case {
        std::string control_line;
        std::string answer;  // the terminal's cursor-position reports
        bool utf8;
        bool probed;
    };
    // The two reports give the cursor column before and after the probe text. From column 1 to 2
    // it took one cell, so the terminal decoded UTF-8; from 1 to 3 it took two, so it did not. No
    // answer counts as not UTF-8, and a UTF8 line in the control file overrides even a contrary
    // answer.
    const Case CASES[] = {
        {"", "", false, true},
        {"", "\x1b[2;1R\x1b[2;2R", true, true},
        {"", "\x1b[2;1R\x1b[2;3R", false, true},
        {"UTF8 ON", "", true, false},
        {"UTF8 OFF", "\x1b[2;1R\x1b[2;2R", false, false},
    };
    for (const Case& charset_case : CASES) {
        SCOPED_TRACE(charset_case.control_line + " answering " + ::testing::PrintToString(charset_case.answer));
        remote_caller("GR");
        // Replaces the control file remote_caller has just written, adding the line of this case.
        write_control_file("BBSTYPE DOORSYS\r\nTELNET OFF\r\nDEVICE1 " + caller->device() +
                           "\r\n" + charset_case.control_line + "\r\n");
        // Sent before the door starts, so the reports are already waiting when the probe goes out.
        caller->type(charset_case.answer);
        EXPECT_EQ(run_door_start({}), 0);
        EXPECT_EQ(started.caller_utf8, charset_case.utf8);
        EXPECT_EQ(caller_input.utf8, charset_case.utf8);
        std::string parts_bytes = "\x1b[0;30m\r\n\x1b[!\r\n";
        std::string probed_bytes = "\x1b[0;30m\r\n" + std::string(UTF8_PROBE) + "\x1b[!\r\n";
        EXPECT_TRUE(caller->received().starts_with(charset_case.probed ? probed_bytes : parts_bytes));
        EXPECT_EQ(started.graphics_mode, GRAPHICS_ANSI);
        // Several runs share one fixture, so the port is closed here as the fixture's destructor
        // does it, before the next round makes a new caller.
        if (door.comm_is_open) {
            door.local_mode = false;
            comm_stop();
        }
        caller.reset();
    }
}

TEST_F(DoorStartTest, NamesAreCutTo30AndUpperCased)
{
    // The first word has 26 letters and 8 digits, 34 characters, and loses its last four. The
    // second is exactly 30 long and stays whole, which pins the limit from both sides.
    remote_caller("GR", "abcdefghijklmnopqrstuvwxyz01234567 o'brien-smith-jones-and-more-x");
    EXPECT_EQ(run_door_start({}), 0);
    EXPECT_EQ(started.user_first_name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    EXPECT_EQ(started.user_last_name, "O'BRIEN-SMITH-JONES-AND-MORE-X");
}

TEST_F(DoorStartTest, LocalLogonStartsOnNodeOneInGreen)
{
    write_control_file("BBSTYPE LOCAL\r\n");
    EXPECT_EQ(run_door_start({}, "jo ann\r"), 0);
    EXPECT_TRUE(started.local_mode);
    EXPECT_EQ(started.node_number, 1);
    EXPECT_EQ(started.user_first_name, "JO");
    EXPECT_EQ(started.user_last_name, "ANN");
    EXPECT_EQ(started.current_fore, 2);
    EXPECT_EQ(started.current_back, 0);
    EXPECT_EQ(multitasker_in_use, MT_DOS5);
    EXPECT_EQ(started.time_adjust_minutes, 0);
    EXPECT_EQ(started.screen_lines, 25);
    bool reported = false;
    // screen_row drops trailing blanks, so the report must fill its row alone, starting in column
    // 1.
    for (int row = 1; row <= 24; ++row)
        reported = reported || screen_row(row) == "Dos 5.0+ Detected";
    EXPECT_TRUE(reported);
}

TEST_F(DoorStartTest, NetworkSwitchKeepsTheNetworkKind)
{
    write_control_file("BBSTYPE LOCAL\r\n");
    // A bare Enter answers the local logon's name prompt.
    EXPECT_EQ(run_door_start({"/W"}, "\r"), 0);
    EXPECT_EQ(multitasker_in_use, MT_DOS5_NETWORK);
}

TEST_F(DoorStartTest, RipAskedForLocallySkipsTheQuery)
{
    write_control_file("BBSTYPE LOCAL\r\n");
    EXPECT_EQ(run_door_start({"/R"}, "\r"), 0);
    EXPECT_EQ(started.graphics_mode, GRAPHICS_RIP);
    for (int row = 1; row <= 24; ++row)
        EXPECT_NE(screen_row(row), "Checking for RIP");
}

TEST_F(DoorStartTest, TimeLimitCountsFromAfterTheControlFile)
{
    write_control_file("BBSTYPE LOCAL\r\n");
    // 65,000 ms moves the fake clock from 12:00:00 to 12:01:05. The fixture presets only the hour,
    // so the minute and second show that door_start took the time itself.
    host.advance(65'000);
    EXPECT_EQ(run_door_start({}, "\r"), 0);
    EXPECT_EQ(started.start_hour, 12);
    EXPECT_EQ(started.start_minute, 1);
    EXPECT_EQ(started.start_second, 5);
}

TEST_F(DoorStartTest, ExitStepRestoresVideoModeAndCursor)
{
    write_control_file("BBSTYPE LOCAL\r\n");
    // The step changes the video mode and hides the cursor, then exits from inside the run, so
    // only the exit handling can bring back the values checked below.
    EXPECT_EQ(run_door_start({}, "\r", [] {
                  console_set_video_mode(1);
                  console_set_cursor_shape(0x20, 0);
                  exit_program(0);
              }),
              0);
    EXPECT_EQ(console_video_mode(), 3);
    EXPECT_FALSE(console_screen().cursor_hidden);
    EXPECT_EQ(console_screen().cursor_start, 14);
}

}  // namespace
