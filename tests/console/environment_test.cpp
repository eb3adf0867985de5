// Environment detection: the multitasker kinds and their detection from the
// answers of DOS, Windows and DESQview, the time-slice release per kind, the
// RIP query with terminals that answer or not, the video adapter and cursor,
// and the text and file helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "console/environment.h"
#include "doorcore/comm_start.h"
#include "doorcore/door_input.h"
#include "doorcore/door_start.h"
#include "doorcore/door_state.h"
#include "doorcore/environment_checks.h"
#include "platform/console/console.h"
#include "platform/dos/dos_file.h"
#include "platform/pc/software_interrupts.h"
#include "tests/doorcore/doorcore_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

// Checks environment detection by standing in for the PC. A software interrupt hook notes each
// interrupt's number and AX, then answers with chosen register values or leaves the call to the
// platform, so a test can compare both the result and the exact calls made. The terminal tests
// work through the host's wait handler, which types the caller's answers while detect_rip() is
// waiting and measures time on the host's own clock. Door, console and hook state is shared
// between the cases of a loop, so each loop resets what its next case depends on.
struct InterruptCall {
    std::uint8_t number;
    std::uint16_t ax;
    bool operator==(const InterruptCall&) const = default;
};

// What a PC answers to the detection calls.
struct FakeEnvironment {
    bool desqview = false;
    std::uint8_t windows_al = 0x00;
    std::uint8_t dos_major = 5;
    std::uint8_t dos_minor = 0;
    // BL holds the major and BH the minor version, so 0x1606 is 6.22 (0x16 is 22) and 0x3205 is
    // 5.50.
    std::uint16_t true_version_bx = 0x0005;
};

class EnvironmentTest : public DoorcoreTest {
protected:
    // The installed hooks capture this and write to calls, so the hook has to go before the
    // fixture does.
    ~EnvironmentTest() override { set_software_interrupt_hook({}); }

    // Every software interrupt is recorded; those of the environment answer.
    void answer_as(FakeEnvironment environment)
    {
        // The environment is captured by value because the hook runs long after answer_as() has
        // returned.
        set_software_interrupt_hook([this, environment](std::uint8_t number, Registers& registers) {
            // Recorded before answering, since answer() overwrites AL or the whole of AX and the
            // list has to show the request.
            calls.push_back({number, registers.ax});
            return answer(environment, number, registers);
        });
    }

    // Records the calls and lets the platform answer them.
    void record_calls()
    {
        set_software_interrupt_hook([this](std::uint8_t number, Registers& registers) {
            calls.push_back({number, registers.ax});
            return false;
        });
    }

    static bool answer(const FakeEnvironment& environment, std::uint8_t number,
                       Registers& registers)
    {
        // This is the DOS set-date call with AL=01h, which DESQview intercepts. Plain DOS rejects
        // the date with AL=FFh, so that value means DESQview is absent.
        if (number == 0x21 && registers.ax == 0x2B01) {
            registers.set_al(environment.desqview ? 0x00 : 0xFF);
        } else if (number == 0x2F && registers.ax == 0x1600) {
            registers.set_al(environment.windows_al);
        } else if (number == 0x21 && registers.ah() == 0x30) {
            // DOS returns the major version in AL and the minor in AH, hence the minor comes first
            // as the high byte: 6.22 gives AX=1606h.
            registers.ax = Registers::word(environment.dos_minor, environment.dos_major);
        } else if (number == 0x21 && registers.ax == 0x3306) {
            registers.bx = environment.true_version_bx;
        } else {
            return false;
        }
        return true;
    }

    std::vector<InterruptCall> calls;
};

TEST_F(EnvironmentTest, KindTableHoldsEveryKindInOrder)
{
    constexpr std::string_view MESSAGES[] = {
        "No Multiplexer Detected", "DESQview Detected",  "Windows 3.xx Detected",
        "OS/2 Detected",           "Win/NT Detected",    "Dos 5.0 with Network Detected",
        "Dos 5.0+ Detected",
    };
    // The bound comes from the table while the texts come from MESSAGES, so a new kind needs its
    // message added at the same index.
    for (std::uint8_t kind = 0; kind < MULTITASKER_KINDS.size(); ++kind) {
        EXPECT_EQ(MULTITASKER_KINDS[kind].value, kind);
        EXPECT_EQ(MULTITASKER_KINDS[kind].message, MESSAGES[kind]);
    }
    // A value outside the table falls back to the MT_NONE entry instead of reading past the end.
    EXPECT_EQ(multitasker_kind_entry(9).value, MT_NONE);
}

TEST_F(EnvironmentTest, DetectionFollowsTheAnswers)
{
    struct Case {
        const char* name;
        FakeEnvironment environment;
        std::uint8_t kind;
    };
    // The cases also fix the order of precedence. The DESQview row answers as Windows (03h) and as
    // OS/2 (major 20) too, yet DESQview wins. Windows replies of 00h, 80h and FFh do not count as
    // Windows. A major version of 5 or more is not enough by itself: DOS 7 with a true version of
    // 0004h still gives MT_NONE, while 3205h is taken as Windows NT.
    const Case CASES[] = {
        {"DOS 6.22", {false, 0x00, 6, 22, 0x1606}, MT_DOS5_NETWORK},
        {"DOS 4.01", {false, 0x00, 4, 1, 0x0104}, MT_NONE},
        {"Windows NT", {false, 0x00, 5, 0, 0x3205}, MT_WINDOWS_NT},
        {"OS/2 1.x", {false, 0x00, 10, 0, 0}, MT_OS2},
        {"OS/2 2.x", {false, 0x00, 20, 0, 0}, MT_OS2},
        {"Windows enhanced", {false, 0x03, 5, 0, 0x0005}, MT_WINDOWS},
        {"Windows standard", {false, 0x80, 4, 0, 0}, MT_NONE},
        {"Windows absent FFh", {false, 0xFF, 3, 30, 0}, MT_NONE},
        {"true version below 5", {false, 0x00, 7, 0, 0x0004}, MT_NONE},
        {"DESQview", {true, 0x03, 20, 0, 0}, MT_DESQVIEW},
    };
    for (const Case& detection_case : CASES) {
        SCOPED_TRACE(detection_case.name);
        answer_as(detection_case.environment);
        EXPECT_EQ(detect_multitasker(), detection_case.kind);
    }
}

TEST_F(EnvironmentTest, VersionCallsAreMadeOnlyWhenNeeded)
{
    // DESQview is present, so the Windows and version answers given here must never be asked for.
    answer_as({true, 0x03, 5, 0, 0x3205});
    detect_multitasker();
    EXPECT_EQ(calls, (std::vector<InterruptCall>{{0x21, 0x2B01}}));

    calls.clear();
    // The true version would say Windows NT, but the reported major version 4 is below 5, so
    // detection stops after the third call and INT 21h AX=3306h is not made.
    answer_as({false, 0x00, 4, 1, 0x3205});
    detect_multitasker();
    EXPECT_EQ(calls, (std::vector<InterruptCall>{{0x21, 0x2B01}, {0x2F, 0x1600}, {0x21, 0x3000}}));
}

TEST_F(EnvironmentTest, PlatformIsDos5AndIdlesWithoutTheNetworkSwitch)
{
    EXPECT_FALSE(desqview_check());
    EXPECT_EQ(detect_multitasker(), MT_DOS5_NETWORK);
    // Without the network switch the detected DOS 5 kind becomes MT_DOS5, which idles through INT
    // 28h instead of INT 2Fh. The loop below shows that the switch leaves the other kinds alone.
    EXPECT_EQ(settled_multitasker(MT_DOS5_NETWORK, false), MT_DOS5);
    EXPECT_EQ(settled_multitasker(MT_DOS5_NETWORK, true), MT_DOS5_NETWORK);
    for (std::uint8_t kind : {MT_NONE, MT_DESQVIEW, MT_WINDOWS, MT_OS2, MT_WINDOWS_NT})
        EXPECT_EQ(settled_multitasker(kind, false), kind);
}

TEST_F(EnvironmentTest, ReportShowsTheMessageInGreen)
{
    connect_caller();
    multitasker_in_use = MT_DOS5;
    // Hooked only after connecting, so that the list holds just the interrupts made by the report.
    record_calls();
    report_multitasker();
    EXPECT_EQ(screen_row(1), "Dos 5.0+ Detected");
    EXPECT_EQ(cell_fore(1, 1), 2);
    // The caller gets the colour change but not the message, which appears on the local screen
    // only.
    EXPECT_EQ(caller->received(), "\x1b[32m");
    EXPECT_EQ(calls, (std::vector<InterruptCall>{{0x28, 0}}));
}

TEST_F(EnvironmentTest, TimeSliceIsReleasedAsTheKindUnderstands)
{
    struct Case {
        std::uint8_t kind;
        bool dv_aware;
        std::vector<InterruptCall> calls;
    };
    const std::vector<InterruptCall> dos_idle = {{0x28, 0}};
    const std::vector<InterruptCall> multiplex = {{0x2F, 0x1680}};
    // DESQview gets calls only when dv_aware is set, and their order matters: switch to DESQview's
    // stack, give up the time, switch back. The INT 2Fh group releases the virtual machine's time
    // slice, and an unknown kind such as 9 idles like MT_NONE.
    const Case CASES[] = {
        {MT_NONE, false, dos_idle},
        {MT_DESQVIEW, false, {}},
        {MT_DESQVIEW, true, {{0x15, 0x101A}, {0x15, 0x1000}, {0x15, 0x1025}}},
        {MT_WINDOWS, false, multiplex},
        {MT_OS2, false, multiplex},
        {MT_WINDOWS_NT, false, multiplex},
        {MT_DOS5_NETWORK, false, multiplex},
        {MT_DOS5, false, dos_idle},
        {9, false, dos_idle},
    };
    record_calls();
    for (const Case& release_case : CASES) {
        // Converted to int because a std::uint8_t would be printed as a character.
        SCOPED_TRACE(int{release_case.kind});
        multitasker_in_use = release_case.kind;
        dv_aware = release_case.dv_aware;
        calls.clear();
        release_time_slice();
        EXPECT_EQ(calls, release_case.calls);
    }
}

TEST_F(EnvironmentTest, RipTerminalIsRecognisedByItsReply)
{
    struct Case {
        std::string reply;
        bool is_rip;
    };
    const Case CASES[] = {
        {"RIPSCRIP015400", true},
        {"RIPSCRIP015400\r", true},
        {"ripscrip015400", false},
        {"RI", false},
    };
    for (const Case& rip_case : CASES) {
        SCOPED_TRACE(rip_case.reply);
        connect_caller();
        console_clear_window();
        host.on_wait([this, reply = rip_case.reply, answered = false](unsigned) mutable {
            // Reading received() also takes what it returns. Testing the flag first stops the
            // handler from reading again after its answer, which leaves the later output for the
            // check below.
            if (!answered && caller->received().ends_with("\x1b[!")) {
                caller->type(reply);
                answered = true;
            }
        });
        EXPECT_EQ(detect_rip(), rip_case.is_rip);
        EXPECT_EQ(screen_row(2), "Checking for RIP");
        EXPECT_EQ(screen_row(3), rip_case.is_rip ? "Rip Detected" : "");
        EXPECT_EQ(caller->received(), "\r\n");
        EXPECT_EQ(door.last_key_remote, true);
        // The reply with a trailing carriage return matters here: that extra byte must be
        // swallowed as well, or it would count as a key press.
        EXPECT_FALSE(key_waiting());
        host.on_wait({});
        door.local_mode = false;
        comm_stop();
        // Cleared so that the next case proves the flag is set anew.
        door.last_key_remote = false;
    }
}

TEST_F(EnvironmentTest, SilentTerminalIsNotRipAfterTheWholeWait)
{
    connect_caller();
    door.utf8_choice = UTF8_OFF;
    std::uint64_t start = host.elapsed_ms();
    EXPECT_FALSE(detect_rip());
    EXPECT_GE(host.elapsed_ms() - start, 1556u);
    // No wait handler has read anything here, so the whole exchange is visible, including the
    // query itself. With the UTF-8 choice off, no cursor report is requested.
    EXPECT_EQ(caller->received(), "\x1b[0;30m\r\n\x1b[!\r\n");
    EXPECT_EQ(screen_row(2), "Checking for RIP");
    EXPECT_EQ(screen_row(3), "");
}

// The UTF-8 test in the RIP wait: what each terminal answers, whether the
// wait takes its whole time, and what the two detections decide.
TEST_F(EnvironmentTest, Utf8TestRidesOnTheRipWait)
{
    struct Case {
        const char* name;
        std::string answer;
        bool is_rip;
        bool utf8;
        bool whole_wait;
    };
    // The answers are cursor position reports: the first gives the starting column 1, the second
    // the column after the test character. Column 2 means the bytes were drawn as one character
    // (UTF-8), column 3 as two. The wait ends early only when both reports and the full
    // 14-character RIP reply are in. "RIPSCRIP" alone is enough for RIP but not for an early end,
    // and a malformed report stays in front of the reply and spoils the match.
    const Case CASES[] = {
        {"Silent", "", false, false, true},
        {"Utf8Terminal", "\x1b[7;1R\x1b[7;2R", false, true, true},
        {"CodePage437Terminal", "\x1b[7;1R\x1b[7;3R", false, false, true},
        {"OneReportOnly", "\x1b[7;1R", false, false, true},
        {"RipTerminal", "\x1b[7;1R\x1b[7;3RRIPSCRIP015400", true, false, false},
        {"ShortRipReplyStillWaitsItsTime", "\x1b[7;1R\x1b[7;2RRIPSCRIP", true, true, true},
        {"NoReportIsKeptInTheReplyAndTheReportsAreWaitedFor", "\x1b[7;1xRIPSCRIP015400", false, false, true},
    };
    for (const Case& test_case : CASES) {
        SCOPED_TRACE(test_case.name);
        connect_caller();
        console_clear_window();
        // Reset because an earlier case may have left it true.
        door.caller_utf8 = false;
        host.on_wait([this, answer = test_case.answer, answered = false](unsigned) mutable {
            if (!answered && caller->received().ends_with("\x1b[!")) {
                caller->type(answer);
                answered = true;
            }
        });
        std::uint64_t start = host.elapsed_ms();
        EXPECT_EQ(detect_rip(), test_case.is_rip);
        EXPECT_EQ(door.caller_utf8, test_case.utf8);
        EXPECT_EQ(host.elapsed_ms() - start >= 1556u, test_case.whole_wait);
        EXPECT_EQ(caller->received(), "\r\n");
        host.on_wait({});
        door.local_mode = false;
        comm_stop();
    }
}

// Terminals that answer the UTF-8 test's reports, the RIP query, both or
// neither, in any order, at once or a byte at a time: every answer stays in
// the wait (no key is left for the menu), RIP and UTF-8 are told as for
// each answer alone, and the wait never passes its 1556 ms.
TEST_F(EnvironmentTest, EveryAnswerStaysInTheRipWait)
{
    constexpr std::string_view RIP = "RIPSCRIP015400";
    constexpr std::string_view FIRST_REPORT = "\x1b[7;1R";
    constexpr std::string_view UTF8_SECOND = "\x1b[7;2R";
    constexpr std::string_view CP437_SECOND = "\x1b[7;3R";
    struct Answer {
        unsigned at_ms;  // after the RIP query
        std::string_view bytes;
    };
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        bool is_rip;
        bool utf8;
    };
    const Case CASES[] = {
        {"None", {}, false, false},
        {"ReportsOnly", {{0, FIRST_REPORT}, {0, UTF8_SECOND}}, false, true},
        {"RipOnly", {{0, RIP}}, true, false},
        {"Both", {{0, FIRST_REPORT}, {0, CP437_SECOND}, {0, RIP}}, true, false},
        {"BothUtf8", {{0, FIRST_REPORT}, {0, UTF8_SECOND}, {0, RIP}}, true, true},
        {"ReportsAfterRip", {{0, RIP}, {0, FIRST_REPORT}, {0, UTF8_SECOND}}, true, true},
        {"ReportsLongAfterRip", {{0, RIP}, {900, FIRST_REPORT}, {1200, CP437_SECOND}}, true, false},
        {"RipBetweenReports", {{0, FIRST_REPORT}, {40, RIP}, {80, UTF8_SECOND}}, true, true},
        {"RipWithCarriageReturnAfterReports", {{0, RIP}, {0, "\r"}, {0, FIRST_REPORT}, {0, UTF8_SECOND}},
         true, true},
    };
    for (bool byte_by_byte : {false, true}) {
        for (const Case& test_case : CASES) {
            SCOPED_TRACE(std::string(test_case.name) + (byte_by_byte ? " byte by byte" : " whole"));
            // Every answer's bytes, each at its time; split ones one per 8 ms.
            std::vector<Answer> pending;
            unsigned late = 0;
            for (const Answer& answer : test_case.answers) {
                if (!byte_by_byte) {
                    pending.push_back(answer);
                    continue;
                }
                // A split answer never starts before the previous one has finished. In
                // RipBetweenReports the first report's six bytes go out at 0 to 40 ms, leaving
                // late at 48. The RIP reply, due at 40, therefore starts at 48 and ends at 152,
                // and the second report, due at 80, starts at 160.
                late = std::max(late, answer.at_ms);
                for (std::size_t at = 0; at < answer.bytes.size(); ++at, late += 8)
                    pending.push_back({late, answer.bytes.substr(at, 1)});
            }
            connect_caller();
            console_clear_window();
            door.caller_utf8 = false;
            std::uint64_t asked_at = 0;
            std::size_t next = 0;
            host.on_wait([&](unsigned) {
                // Zero means the query has not been seen yet. Once it is set, received() is no
                // longer read and the answers' times count from this moment.
                if (asked_at == 0 && caller->received().ends_with("\x1b[!"))
                    asked_at = host.elapsed_ms();
                // A loop, because several answers may be due in the same wait and must arrive in
                // their listed order.
                while (asked_at != 0 && next < pending.size() &&
                       host.elapsed_ms() >= asked_at + pending[next].at_ms)
                    caller->type(pending[next++].bytes);
            });
            std::uint64_t start = host.elapsed_ms();
            EXPECT_EQ(detect_rip(), test_case.is_rip);
            EXPECT_LE(host.elapsed_ms() - start, 1556u);
            // If the wait had ended before all answers were typed, the checks for leftover input
            // below would prove nothing.
            EXPECT_EQ(next, pending.size()) << "answers came after the wait";
            EXPECT_EQ(door.caller_utf8, test_case.utf8);
            // The handler refers to locals of this iteration, so it must be removed before they go
            // out of scope.
            host.on_wait({});
            EXPECT_FALSE(comm_char_waiting());
            EXPECT_FALSE(key_waiting());
            caller_input = {};
            door.local_mode = false;
            comm_stop();
        }
    }
}

TEST_F(EnvironmentTest, LocalModeAsksNoTerminal)
{
    std::uint64_t start = host.elapsed_ms();
    EXPECT_FALSE(detect_rip());
    // The clock has not moved, so local mode skips the wait as well as the query.
    EXPECT_EQ(host.elapsed_ms(), start);
    EXPECT_EQ(console_cursor_row(), 1);
    EXPECT_EQ(screen_row(1), "");
}

TEST_F(EnvironmentTest, CarrierLossDuringTheRipQueryEndsTheRun)
{
    connect_caller();
    host.on_wait([this](unsigned) { caller->hang_up(); });
    // The hang-up comes during the first wait, and detect_rip() ends the program from inside
    // instead of returning false.
    EXPECT_EQ(program_end_code([] { detect_rip(); }), 0);
    EXPECT_EQ(screen_row(4), "Carrier Dropped, returning to BBS.");
}

TEST_F(EnvironmentTest, VideoAdapterAndCursorShape)
{
    EXPECT_EQ(video_adapter(), VIDEO_EGA_COLOUR);
    EXPECT_EQ(char_height(), 16);
    cursor_hide();
    EXPECT_TRUE(console_screen().cursor_hidden);
    cursor_normal();
    EXPECT_FALSE(console_screen().cursor_hidden);
    EXPECT_EQ(console_screen().cursor_start, 14);
    EXPECT_EQ(console_screen().cursor_end, 15);
}

TEST_F(EnvironmentTest, OlderAdaptersHaveTheirOwnCellHeights)
{
    struct Case {
        bool ega;
        std::uint8_t ega_bh;
        std::uint16_t equipment;
        VideoAdapter adapter;
        std::uint16_t height;
    };
    constexpr Case CASES[] = {
        {false, 0, 0x0030, VIDEO_MDA, 14},
        {false, 0, 0x0020, VIDEO_CGA, 8},
        {true, 1, 0, VIDEO_EGA_MONOCHROME, 11},
        {true, 0, 0, VIDEO_EGA_COLOUR, 11},
    };
    for (const Case& adapter_case : CASES) {
        set_software_interrupt_hook([adapter_case](std::uint8_t number, Registers& registers) {
            if (number == 0x10 && registers.ah() == 0x12) {
                // Without an EGA the registers stay untouched, as on a real older adapter, where
                // the unchanged BL is the sign that the call is not supported.
                if (adapter_case.ega) {
                    registers.set_bl(0x03);
                    registers.set_bh(adapter_case.ega_bh);
                }
            } else if (number == 0x10 && registers.ax == 0x1130) {
                // This answer is given in all four cases, yet MDA and CGA expect 14 and 8, so
                // their heights must not come from this call.
                registers.cx = 11;
            } else if (number == 0x11) {
                // Bits 4 and 5 give the initial video mode: 30h is monochrome, 20h is 80-column
                // colour.
                registers.ax = adapter_case.equipment;
            } else {
                return false;
            }
            return true;
        });
        EXPECT_EQ(video_adapter(), adapter_case.adapter);
        EXPECT_EQ(char_height(), adapter_case.height);
    }
}

TEST_F(EnvironmentTest, UpperCaseChangesOnlyLetters)
{
    // Byte 84h is a lower-case accented letter in code page 437 and must pass through unchanged.
    EXPECT_EQ(upper_case_text("john o'doe-smith 3rd \x84z"), "JOHN O'DOE-SMITH 3RD \x84Z");
    EXPECT_EQ(upper_case_text(""), "");
    // The explicit length keeps the embedded zero byte and the letter after it in the text.
    EXPECT_EQ(upper_case_text(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST_F(EnvironmentTest, FileReadableOpensAndClosesWithoutErrors)
{
    TemporaryDirectory directory;
    write_file(directory.file_path("news.ans"), "\x1b[2Jhello");
    EXPECT_TRUE(file_readable("news.ans"));
    // The file was written in lower case, so this finds it only if names are matched without
    // regard to case, as in DOS.
    EXPECT_TRUE(file_readable("NEWS.ANS"));
    EXPECT_FALSE(file_readable("missing.ans"));
    // A missing directory must give false just like a missing file, not a runtime error.
    EXPECT_FALSE(file_readable("nodir\\news.ans"));
}

}  // namespace
