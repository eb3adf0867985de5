// Drop-file selection: the reader by BBS type, the normal form, the error
// reaction when the file is missing, split_name, and the local logon.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/configuration.h"
#include "config/drop_file.h"
#include "tests/config/config_fixture.h"

namespace {

using DropFile = ConfigTest;

// Twenty lines of DOOR.SYS granting the minutes on line 19.
std::vector<std::string> door_sys_lines(const std::string& minutes)
{
    std::vector<std::string> lines(20, "");
    lines[0] = "COM1:";
    lines[4] = "19200";
    lines[9] = "Jo Bloggs";
    lines[18] = minutes;
    lines[19] = "GR";
    return lines;
}

// One line of minutes as the file holds it, the cap put into door.max_time, and the minutes that
// must be left after reading.
struct TimeCapCase {
    const char* minutes;
    std::uint16_t max_time;
    std::uint16_t expected;
};

// The lower of the two numbers wins, so 60 under a cap of 45 gives 45 and 30 stays 30. "-5" lies
// below its cap and comes through in its 16-bit form, 65531, while "65535" is cut to 60. The
// comparison therefore has to see the number's sign and size before it is stored in 16 bits.
constexpr TimeCapCase TIME_CAP_CASES[] = {
    {"60", 45, 45}, {"30", 45, 30}, {"1200", 999, 999}, {"-5", 45, static_cast<std::uint16_t>(-5)},
    {"60", 0, 0}, {"32000", 999, 999}, {"32000", 60, 60}, {"32767", 999, 999},
    {"40000", 999, 999}, {"65535", 60, 60}, {"100000", 999, 999},
};

TEST_F(DropFile, TimeLeftIsCappedAtMaxTime)
{
    // Selects the DOOR.SYS reader. It is set once, as reading leaves the type alone; the file and
    // the cap change with each pass.
    door.bbs_type = 11;
    for (const TimeCapCase& entry : TIME_CAP_CASES) {
        write_lines("DOOR.SYS", door_sys_lines(entry.minutes));
        door.max_time = entry.max_time;
        read_drop_file();
        EXPECT_EQ(door.time_left_minutes, entry.expected)
            << entry.minutes << " / " << entry.max_time;
    }
}

TEST_F(DropFile, NormalFormUpperCasesNamesAndTurnsNodeZeroIntoOne)
{
    door.bbs_type = 5;
    std::vector<std::string> lines(23, "");
    lines[1] = "jo bl\xE9ggs";
    write_lines("chain.txt", lines);
    door.node_number = 0;
    read_drop_file();
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BL\xE9GGS");
    EXPECT_EQ(door.node_number, 1);
}

TEST_F(DropFile, BaudRateStartsAtZero)
{
    // With no file read, only the steps around the readers act: the rate of 2400 is cleared, and
    // the 1500 minutes are still cut to 999.
    door.bbs_type = 2;  // no reader
    door.baud_rate = 2400;
    door.time_left_minutes = 1500;
    read_drop_file();
    EXPECT_EQ(door.baud_rate, 0u);
    EXPECT_EQ(door.time_left_minutes, 999);
}

TEST_F(DropFile, DropFileFromTheGivenDirectory)
{
    std::filesystem::create_directory("node2");
    write_lines("node2/door.sys", door_sys_lines("33"));
    door.bbs_type = 11;
    // The directory on disk is node2 and the path given is upper case with a backslash, so both
    // the case and the separator have to be resolved before the file is found.
    door.drop_file_path = "NODE2\\";
    read_drop_file();
    EXPECT_EQ(door.time_left_minutes, 33);
    EXPECT_EQ(door.user_last_name, "BLOGGS");
}

TEST_F(DropFile, HostDirectoryGivenWithSlashIsFoundThoughUpperCased)
{
    std::filesystem::create_directories("bbs/node3");
    write_lines("bbs/node3/DOOR.SYS", door_sys_lines("44"));
    // The BBS type comes from the control file here, and the directory from /P. The parameters are
    // therefore set before read_configuration, and read_drop_file runs last.
    write_lines("RUX.CTL", {"BBSTYPE DOORSYS"});
    command_line({"/P" + directory.path() + "/bbs/node3"});
    read_configuration("RUX.CTL");
    read_drop_file();
    EXPECT_EQ(door.time_left_minutes, 44);
}

struct MissingFileCase {
    std::uint8_t bbs_type;
    const char* line_shown;  // empty: none
    const char* message;
};

// The cases run with node 12, which is why types 3 and 7 name DORINFO12.DEF, the decimal form of
// the node. Types 6 and 10 share one message, while type 4 words the same file's absence
// differently.
constexpr MissingFileCase MISSING_FILE_CASES[] = {
    {3, "", "Can't open DORINFO12.DEF"},
    {4, "", "Can't read system file PCBOARD.SYS"},
    {5, "Opening file \"Chain.txt\"", "Error in opening \"Chain.txt\""},
    {6, "", "... Unable to open pcboard.sys file..."},
    {7, "", "Can't open DORINFO12.DEF"},
    {8, "Opening file \"info.bbs\"", "Error in opening \"info.bbs\""},
    {9, "Opening file \"Callinfo.bbs\".", "Error in opening \"Callinfo.bbs\""},
    {10, "", "... Unable to open pcboard.sys file..."},
    {11, "Opening \"DOOR.SYS\".", "Cannot load DOOR.SYS"},
    {12, "Opening \"SFDOORS.DAT\".", "Cannot load SFDOORS.DAT"},
    {13, "Opening JUMPER.DAT", "Cannot open JUMPER.DAT"},
    {14, "Opening TRIBBS.SYS", "Cannot open TRIBBS.SYS"},
};

TEST_F(DropFile, MissingFileShowsItsErrorAndEndsTheRun)
{
    // The bell count runs on over the cases, as clearing the window does not reset it. The
    // expected total grows by four each time, from 4 after the first case to 48 after the twelfth.
    unsigned bells = 0;
    for (const MissingFileCase& entry : MISSING_FILE_CASES) {
        console_clear_window();
        std::uint64_t start = host.elapsed_ms();
        door.bbs_type = entry.bbs_type;
        door.node_number = 12;
        // The reader ends the program instead of returning, so it runs inside program_end_code,
        // which answers the exit code. Zero is expected, as a missing drop file counts as a normal
        // end.
        EXPECT_EQ(program_end_code([] { read_drop_file(); }), 0) << entry.message;
        // The expected text stops after the directory's slash, and only that much of the screen is
        // compared. The file name and the system's reason after it are left open.
        std::string expected = std::string(entry.line_shown) + (*entry.line_shown ? "\n" : "") +
                               "ERROR: " + entry.message + "\nruxslab: opening " +
                               std::filesystem::current_path().string() + "/";
        EXPECT_EQ(screen_text().substr(0, expected.size()), expected);
        bells += 4;
        EXPECT_EQ(console_screen().bells, bells);
        EXPECT_EQ(host.elapsed_ms() - start, 2000u);
    }
}

TEST_F(DropFile, ErrorLineAndBellsComeBeforeThePause)
{
    door.bbs_type = 11;
    unsigned bells_before_line = 0;
    host.on_wait([&](unsigned) {
        // Keeps the bell count of the first wait that finds it above zero. Were there a pause
        // between the bells, a number below 4 would be caught here.
        if (bells_before_line == 0) {
            bells_before_line = console_screen().bells;
        }
    });
    EXPECT_EQ(program_end_code([] { drop_error("Cannot load DOOR.SYS", "opening DOOR.SYS: the reason"); }), 0);
    EXPECT_EQ(bells_before_line, 4u);
    EXPECT_EQ(console_row_text(1).substr(0, 27), "ERROR: Cannot load DOOR.SYS");
    // The 38 characters include one blank after the text, which shows that nothing follows the
    // reason on that row.
    EXPECT_EQ(console_row_text(2).substr(0, 38), "ruxslab: opening DOOR.SYS: the reason ");
    EXPECT_EQ(console_cursor_row(), 3);
}

struct SplitCase {
    std::string_view text;
    NameSplitRules rules;
    std::string_view first;
    std::string_view last;
};

// The length is given because a view made from the pointer alone would end at the NUL and hold
// just "AB".
constexpr std::string_view NUL_BETWEEN("AB\0CD", 5);

// The first blank ends the first name, and the blanks after it are dropped from the last name: "AB
// CD EF" gives "AB" and "CDEF". A leading blank ends the first name at once and leaves it empty. A
// NUL separates only under nul_is_blank; otherwise all five characters stay in the first name.
constexpr SplitCase SPLIT_CASES[] = {
    {"AB CD EF", {}, "AB", "CDEF"},
    {"ab cd", {}, "ab", "cd"},
    {"ab cd", {.to_upper_case = true}, "AB", "CD"},
    {" abc xyz", {}, "", "abcxyz"},
    {"single", {}, "single", ""},
    {"", {}, "", ""},
    {"A  B", {}, "A", "B"},
    {NUL_BETWEEN, {}, NUL_BETWEEN, ""},
    {NUL_BETWEEN, {.nul_is_blank = true}, "AB", "CD"},
};

TEST(SplitName, Cases)
{
    for (const SplitCase& entry : SPLIT_CASES) {
        FullName name = split_name(entry.text, entry.rules);
        EXPECT_EQ(name.first, entry.first) << entry.text;
        EXPECT_EQ(name.last, entry.last) << entry.text;
    }
}

// These tests set no BBS type: with the value the fixture leaves, read_drop_file asks for a name
// instead of opening a file. The sysop's names are mixed case, so that a test can tell the stored
// form from the upper-cased one.
class LocalLogon : public ConfigTest {
protected:
    LocalLogon()
    {
        door.sysop_first_name = "Sam";
        door.sysop_last_name = "Sysop";
    }
};

TEST_F(LocalLogon, EmptyAnswerLogsTheSysopOn)
{
    // The keys are queued before the call, as read_drop_file takes them while it runs and returns
    // only after the logon.
    console_push_keys("\r");
    read_drop_file();
    EXPECT_EQ(door.user_first_name, "SAM");
    EXPECT_EQ(door.user_last_name, "SYSOP");
    EXPECT_TRUE(door.local_mode);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
    EXPECT_EQ(door.time_left_minutes, 120);
    EXPECT_EQ(door.security_level, 255);
    EXPECT_EQ(door.baud_rate, 0u);
}

TEST_F(LocalLogon, ScreenShowsTheBoxAndPrompt)
{
    console_push_keys("\r");
    read_drop_file();
    // The 31 lines and two corners make the 33 columns compared below, the same width as the title
    // row with its 10 blanks on either side of the 11 letters.
    std::string horizontal(31, '\xC4');
    EXPECT_EQ(console_row_text(1), std::string(80, ' '));
    EXPECT_EQ(console_row_text(2).substr(0, 33), "\xDA" + horizontal + "\xBF");
    EXPECT_EQ(console_row_text(3).substr(0, 33), "\xB3          Local Logon          \xB3");
    EXPECT_EQ(console_row_text(4).substr(0, 33), "\xC0" + horizontal + "\xD9");
    EXPECT_EQ(console_row_text(5), std::string(80, ' '));
    std::string prompt = "Please enter your name below (or leave blank for Sam Sysop):";
    EXPECT_EQ(console_row_text(6).substr(0, prompt.size() + 1), prompt + " ");
    EXPECT_EQ(console_row_text(7).substr(0, 2), "> ");
}

TEST_F(LocalLogon, FirstNameOnlyAsksForTheLastName)
{
    console_push_keys("abc\rxyz\r");
    read_drop_file();
    EXPECT_EQ(door.user_first_name, "ABC");
    EXPECT_EQ(door.user_last_name, "XYZ");
    // The second question appears because the first answer gave a first name and no last name.
    EXPECT_NE(screen_text().find(">abc\nPlease enter your last name:\n>xyz\n"), std::string::npos)
        << screen_text();
}

TEST_F(LocalLogon, EmptyLastNameAnswerLeavesItEmpty)
{
    // An empty second answer is taken as it is. It does not bring in the sysop's name, as an empty
    // first answer does.
    console_push_keys("abc\r\r");
    read_drop_file();
    EXPECT_EQ(door.user_first_name, "ABC");
    EXPECT_EQ(door.user_last_name, "");
}

TEST_F(LocalLogon, LeadingBlankPutsAllIntoTheLastName)
{
    // One answer is enough here: the last name is not empty after the split, so the second
    // question is left out although the first name is empty.
    console_push_keys(" abc xyz\r");
    read_drop_file();
    EXPECT_EQ(door.user_first_name, "");
    EXPECT_EQ(door.user_last_name, "ABCXYZ");
    EXPECT_EQ(screen_text().find("last name"), std::string::npos);
}

struct LogonNodeCase {
    std::vector<std::string> parameters;
    std::uint8_t node_before;
    std::uint8_t node_after;
};

TEST_F(LocalLogon, NodeFromAPositiveFirstParameter)
{
    // Only a positive number in the first parameter changes the node. "65535" is -1 as a signed
    // 16-bit number and leaves node 4, while "258" is positive and keeps just its low byte, 258 -
    // 256 = 2.
    const LogonNodeCase cases[] = {
        {{"3"}, 1, 3},  {{"2", "/L"}, 1, 2}, {{"/L"}, 4, 4},  {{"0"}, 4, 4},
        {{"-2"}, 4, 4}, {{"65535"}, 4, 4},   {{"258"}, 4, 2},
    };
    for (const LogonNodeCase& entry : cases) {
        command_line(entry.parameters);
        // Set again on each pass, as the node a case leaves behind would otherwise be the next
        // one's starting value.
        door.node_number = entry.node_before;
        console_push_keys("\r");
        read_drop_file();
        EXPECT_EQ(door.node_number, entry.node_after) << entry.parameters.front();
    }
}

TEST_F(LocalLogon, PortKeepsItsConfiguredValue)
{
    door.port_number = 2;
    console_push_keys("Jo Bloggs\r");
    read_drop_file();
    EXPECT_EQ(door.port_number, 2);
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BLOGGS");
}

}  // namespace
