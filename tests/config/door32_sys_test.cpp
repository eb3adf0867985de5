// DOOR32.SYS read from files written by the tests: the caller's line for each
// comm type with and without a line named by /H or DEVICE1, the emulations,
// alias and real name, implausible minutes under the time cap, files as
// packages on Linux write them, and the whole way from the command line.
#include <gtest/gtest.h>

#include "comm/comm.h"
#include "config/configuration.h"
#include "config/drop_file.h"
#include "tests/config/config_fixture.h"

namespace {

// The lines of DOOR32.SYS that tests vary, preset to a valid remote caller so that a test names
// just what it changes. They are texts, so blank, padded or oversized values can be written too.
// Designated initializers must follow the order of these members.
struct Door32File {
    std::string comm_type = "2";
    std::string handle = "7";
    std::string real_name = "John Smith";
    std::string alias = "Johnny B";
    std::string minutes = "45";
    std::string emulation = "1";
    std::string node = "3";
};

// Tests of this class write DOOR32.SYS, call read_drop_file() and check the caller's line, names,
// time and modes left in `door` and `comm`.
class Door32Sys : public ConfigTest {
protected:
    // The base constructor has already reset `door`, so the type set here lasts and
    // read_drop_file() picks this reader without a control file. A test that calls
    // read_configuration() loses it again and needs a BBSTYPE DOOR32 line.
    Door32Sys() { door.bbs_type = 15; }

    static void write_door32(const Door32File& file, const std::string& name = "DOOR32.SYS")
    {
        write_lines(name, {file.comm_type, file.handle, "38400", "Night Owl BBS", "17",
                           file.real_name, file.alias, "100", file.minutes, file.emulation,
                           file.node});
    }
};

TEST_F(Door32Sys, ReadsEveryField)
{
    // With the presets, socket handle 7 becomes the line "fd:7" on port 1, and the alias "Johnny
    // B" is preferred to the real name, then split and upper-cased.
    write_door32({});
    read_drop_file();
    EXPECT_NE(screen_text().find("Opening \"DOOR32.SYS\".\n"), std::string::npos);
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.port_number, 1);
    EXPECT_EQ(comm.caller_line, "fd:7");
    EXPECT_EQ(door.baud_rate, 38400u);
    EXPECT_EQ(door.user_first_name, "JOHNNY");
    EXPECT_EQ(door.user_last_name, "B");
    EXPECT_EQ(door.security_level, 100);
    EXPECT_EQ(door.time_left_minutes, 45);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
    EXPECT_EQ(door.node_number, 3);
}

// A comm type together with the lines named by /H and DEVICE1, and whether the session must then
// be local.
struct CommTypeCase {
    const char* comm_type;
    const char* named_by_switch;  // comm.caller_line before the reading
    const char* device1;
    bool local;
    const char* caller_line;
};

// Type 0 is local unless /H or DEVICE1 names a line. With DEVICE1 the caller's line stays empty,
// as the device remains in comm.devices. Type 1 is remote even without a name. Type 2 uses the
// handle unless /H is given; DEVICE1 does not displace it. An unknown or empty type is local.
constexpr CommTypeCase COMM_TYPE_CASES[] = {
    {"0", "", "", true, ""},
    {"0", "stdio", "", false, "stdio"},
    {"0", "", "/dev/pts/3", false, ""},
    {"1", "", "", false, ""},
    {"1", "/dev/ttyUSB0", "", false, "/dev/ttyUSB0"},
    {"2", "", "", false, "fd:7"},
    {"2", "fd:9", "", false, "fd:9"},
    {"2", "", "/dev/ttyS1", false, "fd:7"},
    {" 2 ", "", "", false, "fd:7"},
    {"9", "", "", true, ""},
    {"", "", "", true, ""},
};

TEST_F(Door32Sys, CommTypeDecidesTheCallersLine)
{
    for (const CommTypeCase& entry : COMM_TYPE_CASES) {
        write_door32({.comm_type = entry.comm_type});
        // Passes share `door` and `comm`. A remote pass leaves port 1 behind, so the port goes
        // back to 0 for the local entries that expect it.
        door.port_number = 0;
        comm.caller_line = entry.named_by_switch;
        comm.devices[0] = entry.device1;
        read_drop_file();
        std::string label = std::string(entry.comm_type) + " /H" + entry.named_by_switch +
                            " DEVICE1 " + entry.device1;
        EXPECT_EQ(door.local_mode, entry.local) << label;
        EXPECT_EQ(door.port_number, entry.local ? 0 : 1) << label;
        EXPECT_EQ(comm.caller_line, entry.caller_line) << label;
    }
}

TEST_F(Door32Sys, HandleIsTakenWithoutItsBlanks)
{
    // The blanks must go before "fd:" is put in front, or the line would read "fd:  12 ".
    write_door32({.handle = "  12 "});
    read_drop_file();
    EXPECT_EQ(comm.caller_line, "fd:12");
}

// Text of the emulation line and the graphics mode it selects.
struct EmulationCase {
    const char* line;
    GraphicsMode mode;
};

// 3 alone selects RIP, while 4 still means ANSI. A number beyond these or an empty line falls back
// to ASCII, and a trailing blank does no harm.
constexpr EmulationCase EMULATION_CASES[] = {
    {"0", GRAPHICS_ASCII}, {"1", GRAPHICS_ANSI}, {"2", GRAPHICS_ANSI}, {"3", GRAPHICS_RIP},
    {"4", GRAPHICS_ANSI},  {"5", GRAPHICS_ASCII}, {"", GRAPHICS_ASCII}, {"1 ", GRAPHICS_ANSI},
};

TEST_F(Door32Sys, Emulation)
{
    for (const EmulationCase& entry : EMULATION_CASES) {
        write_door32({.emulation = entry.line});
        read_drop_file();
        EXPECT_EQ(door.graphics_mode, entry.mode) << entry.line;
    }
}

// The two name lines of the file and the first and last name expected from them.
struct NameCase {
    const char* real_name;
    const char* alias;
    const char* first;
    const char* last;
};

// An alias made of blanks counts as missing. Outer blanks are dropped before the split, so " John
// Smith " keeps its first name. The split is at the first blank and later blanks vanish: "Mary Ann
// Jones" gives MARY and ANNJONES.
constexpr NameCase NAME_CASES[] = {
    {"John Smith", "Johnny B", "JOHNNY", "B"},   {"John Smith", "", "JOHN", "SMITH"},
    {"john smith", "   ", "JOHN", "SMITH"},      {"Mary Ann Jones", "", "MARY", "ANNJONES"},
    {" John Smith ", "", "JOHN", "SMITH"},       {"", "Zed", "ZED", ""},
    {"", "", "", ""},
};

TEST_F(Door32Sys, AliasWhenGivenElseRealName)
{
    for (const NameCase& entry : NAME_CASES) {
        // Leftover names show that empty results are really written and an earlier caller's name
        // does not survive.
        door.user_first_name = "LEFT";
        door.user_last_name = "OVER";
        write_door32({.real_name = entry.real_name, .alias = entry.alias});
        read_drop_file();
        EXPECT_EQ(door.user_first_name, entry.first) << entry.real_name << "/" << entry.alias;
        EXPECT_EQ(door.user_last_name, entry.last) << entry.real_name << "/" << entry.alias;
    }
}

// The minutes line, the cap in force and the time that must remain.
struct MinutesCase {
    const char* line;
    std::uint16_t max_time;
    std::uint16_t expected;
};

// The cap has to meet the whole number: 99999 does not fit the 16-bit field, yet gives the cap of
// 999. A time below the cap is kept, so " 45 " stays 45.
constexpr MinutesCase MINUTES_CASES[] = {
    {"32000", 999, 999}, {"32000", 60, 60},   {"99999", 999, 999},
    {"65535", 30, 30},   {" 45 ", 999, 45},
};

TEST_F(Door32Sys, ImplausibleMinutesMeetTheCap)
{
    for (const MinutesCase& entry : MINUTES_CASES) {
        write_door32({.minutes = entry.line});
        // No control file is read here, so the cap is set directly, and before the reading that
        // applies it.
        door.max_time = entry.max_time;
        read_drop_file();
        EXPECT_EQ(door.time_left_minutes, entry.expected) << entry.line << " / " << entry.max_time;
    }
}

TEST_F(Door32Sys, NodeZeroBecomesOne)
{
    write_door32({.node = "0"});
    read_drop_file();
    EXPECT_EQ(door.node_number, 1);
}

TEST_F(Door32Sys, LinuxFileWithLfLineEndsAndALowerCaseName)
{
    // The reader asks for DOOR32.SYS and must find the lower-case file, then split its lines
    // without any CR.
    write_door32({}, "door32.sys");
    use_lf_line_ends("door32.sys");
    read_drop_file();
    EXPECT_EQ(comm.caller_line, "fd:7");
    EXPECT_EQ(door.baud_rate, 38400u);
    EXPECT_EQ(door.user_first_name, "JOHNNY");
    EXPECT_EQ(door.time_left_minutes, 45);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
    EXPECT_EQ(door.node_number, 3);
}

TEST_F(Door32Sys, MissingFileShowsItsErrorAndEndsTheRun)
{
    // No file has been written. The opening line is shown before the error, and the run ends with
    // code 0 after four bells and two seconds.
    EXPECT_EQ(program_end_code([] { read_drop_file(); }), 0);
    EXPECT_NE(screen_text().find("Opening \"DOOR32.SYS\".\nERROR: Cannot load DOOR32.SYS\n"),
              std::string::npos)
        << screen_text();
    EXPECT_EQ(console_screen().bells, 4u);
    EXPECT_EQ(host.elapsed_ms(), 2000u);
}

TEST_F(Door32Sys, LocalCommTypeOnStdioFromTheCommandLineUnderMaxTime)
{
    // read_configuration() has to come first, as it supplies the type, the cap and the caller's
    // line that read_drop_file() works with. The named line makes comm type 0 remote, 32000
    // minutes shrink to 30, and node 2 from the file replaces the 5 of /N5.
    command_line({"/Hstdio", "/N5"});
    write_lines("RUX.CTL", {"BBSTYPE DOOR32", "MAXTIME 30"});
    write_door32({.comm_type = "0", .minutes = "32000", .emulation = "0", .node = "2"});
    read_configuration("RUX.CTL");
    read_drop_file();
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.port_number, 1);
    EXPECT_EQ(comm.caller_line, "stdio");
    EXPECT_EQ(door.time_left_minutes, 30);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ASCII);
    EXPECT_EQ(door.node_number, 2);
}

// A BBS that hands no socket writes handle -1: the sysop learns that /H is
// needed, and the line then fails to open like any other.
TEST_F(Door32Sys, NegativeHandleWithoutCallerLineAsksForTheSwitch)
{
    const std::string message = "DOOR32.SYS hands no socket: this BBS needs /H naming the caller's line";
    write_door32({.handle = "-1"});
    read_drop_file();
    EXPECT_EQ(comm.caller_line, "fd:-1");
    EXPECT_NE(screen_text().find(message), std::string::npos) << screen_text();

    // Starting the console again gives an empty screen; otherwise the message of the first reading
    // would still be found below.
    console_start(PresenterKind::HEADLESS);
    // The file still holds -1, but a line named beforehand is kept and makes the message needless.
    comm.caller_line = "tcp:127.0.0.1:2323";
    read_drop_file();
    EXPECT_EQ(comm.caller_line, "tcp:127.0.0.1:2323");
    EXPECT_EQ(screen_text().find(message), std::string::npos) << screen_text();
}

TEST_F(Door32Sys, TelnetFromTheControlFileWithTheDefaultCap)
{
    // DEVICE1 is set as well, yet the socket handle is used for comm type 2. Without MAXTIME the
    // cap is the default 999.
    write_lines("RUX.CTL", {"BBSTYPE DOOR32", "TELNET OFF", "DEVICE1 /dev/ttyS0"});
    write_door32({.handle = "4", .minutes = "32000"});
    read_configuration("RUX.CTL");
    read_drop_file();
    EXPECT_EQ(comm.caller_line, "fd:4");
    EXPECT_EQ(comm.telnet, false);
    EXPECT_EQ(door.time_left_minutes, 999);
}

}  // namespace
