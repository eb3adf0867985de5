// The command line and the control file: every key and switch, their
// precedence, comments and case, the control-file names and the two ways
// the reading can end the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "config/configuration.h"
#include "tests/config/config_fixture.h"

namespace {

// Checks the reading of the settings from the outside: a test writes a control file into the
// temporary directory, sets the command line if it needs one, runs the reading and compares the
// global door and comm. The reading sets defaults first, then applies the switches, then the lines
// of the file, so the tests on precedence depend on that order. The command line must be set
// before the reading and stays in force until it is set again, while each call of read_with
// replaces RUX.CTL as a whole. door and comm live on between the passes of a loop, so several
// tests plant a value beforehand to show that the reading replaces it. Where the reading is
// expected to end the run, the call goes through program_end_code or runtime_error_number, which
// hand back the code to compare.
class Configuration : public ConfigTest {
protected:
    // Writes RUX.CTL with the lines and reads the configuration.
    void read_with(const std::vector<std::string>& lines)
    {
        write_lines("RUX.CTL", lines);
        read_configuration("RUX.CTL");
    }
};

TEST_F(Configuration, DefaultsWithoutKeys)
{
    // Values as an earlier reading could have left them. The reading has to put the defaults back,
    // not just leave fields alone: 10 becomes 999, type 5 becomes 1 and "x" becomes "@PAUSE@".
    door.max_time = 10;
    door.bbs_type = 5;
    door.pause_code = "x";
    // Writes an empty file rather than none, since a control file that cannot be found ends the
    // run with an error.
    read_with({});
    EXPECT_EQ(door.max_time, 999);
    EXPECT_EQ(door.bbs_type, 1);
    EXPECT_TRUE(door.status_line_on);
    EXPECT_TRUE(door.local_colour);
    EXPECT_FALSE(door.use_fossil);
    EXPECT_FALSE(comm.xfossil);
    EXPECT_FALSE(door.dorinfo_color1);
    EXPECT_EQ(door.locked_baud, 0u);
    EXPECT_EQ(door.sysop_first_name, "Sample");
    EXPECT_EQ(door.sysop_last_name, "Sysop");
    EXPECT_EQ(door.bbs_name, "Sample BBS");
    EXPECT_EQ(door.pause_code, "@PAUSE@");
    EXPECT_EQ(door.drop_file_path, "");
    EXPECT_EQ(door.port_table[3].base, 0x2E8);
    EXPECT_EQ(door.port_table[3].irq, 3);
}

TEST_F(Configuration, EveryKey)
{
    read_with({
        "SYSOPFIRST   Anna Maria  ",
        "SYSOPLAST Smith",
        "BBSNAME The Dark Side BBS",
        "BBSTYPE QUICK",
        "STATUS OFF",
        "LOCKBAUD 38400",
        "PORT3 03E8 15",
        "STATFORE 14",
        "STATBACK 4",
        "MAXTIME 30",
        "MONO",
        "COLOR1",
        "COMPORT 2",
        "PAUSECODE <More>",
        "XFOSSIL",
        "DEVICE2 /dev/pts/7",
        "DEVICE4 fd:5",
        "MAXLINES 5",
    });
    // The blanks around the value are dropped and the one inside it stays.
    EXPECT_EQ(door.sysop_first_name, "Anna Maria");
    EXPECT_EQ(door.sysop_last_name, "Smith");
    EXPECT_EQ(door.bbs_name, "The Dark Side BBS");
    EXPECT_EQ(door.bbs_type, 3);
    EXPECT_FALSE(door.status_line_on);
    EXPECT_EQ(door.locked_baud, 38400u);
    // PORTn fills entry n - 1, so PORT3 lands in entry 2. The base is read as hexadecimal and the
    // interrupt as decimal: "03E8 15" gives 0x3E8 and 15.
    EXPECT_EQ(door.port_table[2].base, 0x3E8);
    EXPECT_EQ(door.port_table[2].irq, 15);
    // No PORT1 line was given, so the first entry still has its default.
    EXPECT_EQ(door.port_table[0].base, 0x3F8);
    EXPECT_EQ(door.status_fore, 14);
    EXPECT_EQ(door.status_back, 4);
    EXPECT_EQ(door.max_time, 30);
    EXPECT_FALSE(door.local_colour);
    EXPECT_TRUE(door.dorinfo_color1);
    EXPECT_EQ(door.port_number, 2);
    EXPECT_EQ(door.pause_code, "<More>");
    // The lines hold no FOSSIL key: XFOSSIL alone turns on both flags.
    EXPECT_TRUE(door.use_fossil);
    EXPECT_TRUE(comm.xfossil);
    // DEVICEn fills entry n - 1 too. Without a DEVICE1 line the first entry stays empty, though
    // its neighbours are set.
    EXPECT_EQ(comm.devices[0], "");
    EXPECT_EQ(comm.devices[1], "/dev/pts/7");
    EXPECT_EQ(comm.devices[3], "fd:5");
    EXPECT_EQ(door.lines_per_visit, 5);
}

TEST_F(Configuration, RotateTakesACountAndTheLinesToKeep)
{
    // The two numbers are read apart from each other: a count that is negative or no number
    // becomes 0 and does not wrap to a huge unsigned value, and "-5 3" still keeps 3. The second
    // case follows one that set keep to 50, so it also shows that a number left out gives 0 and
    // not the value from before.
    struct RotateCase {
        const char* line;
        std::uint32_t over;
        std::uint32_t keep;
    } cases[] = {
        {"ROTATE 500 50", 500, 50}, {"rotate 500", 500, 0}, {"ROTATE words", 0, 0},
        {"ROTATE -5 3", 0, 3},      {"ROTATE 20 -1", 20, 0},
    };
    for (const RotateCase& test_case : cases) {
        read_with({test_case.line});
        EXPECT_EQ(door.rotate_over_lines, test_case.over) << test_case.line;
        EXPECT_EQ(door.rotate_keep_lines, test_case.keep) << test_case.line;
    }
}

TEST_F(Configuration, FossilWithoutXfossilAndColourAfterMono)
{
    // Keys and words are taken in either case. MONO and COLOR set the same flag, so the later of
    // the two decides, and FOSSIL leaves the xfossil flag alone, unlike XFOSSIL.
    read_with({"Fossil", "mono", "Color", "status on"});
    EXPECT_TRUE(door.use_fossil);
    EXPECT_FALSE(comm.xfossil);
    EXPECT_TRUE(door.local_colour);
    EXPECT_TRUE(door.status_line_on);
}

struct BbsTypeCase {
    const char* line;
    int code;
};

// WC30 and DOORSYS share code 11. The rows in lower or mixed case and with extra blanks check that
// neither changes which word is found.
constexpr BbsTypeCase BBS_TYPE_CASES[] = {
    {"BBSTYPE LOCAL", 1},        {"BBSTYPE QUICK", 3},     {"BBSTYPE PCB12", 4},
    {"BBSTYPE WWIV", 5},         {"BBSTYPE PCB15", 6},     {"BBSTYPE RBBS", 7},
    {"BBSTYPE PHOENIX", 8},      {"BBSTYPE CALLINFO", 9},  {"BBSTYPE PCB14", 10},
    {"BBSTYPE WC30", 11},        {"BBSTYPE DOORSYS", 11},  {"BBSTYPE SPITFIRE", 12},
    {"BBSTYPE 2AM", 13},         {"BBSTYPE TRIBBS", 14},   {"bbstype doorsys", 11},
    {"BBSTYPE  DOORSYS   ", 11}, {"  BbsType Tribbs", 14},  {"BBSTYPE DOOR32", 15},
    {"bbstype door32", 15},
};

TEST_F(Configuration, BbsTypeWords)
{
    for (const BbsTypeCase& entry : BBS_TYPE_CASES) {
        read_with({entry.line});
        EXPECT_EQ(door.bbs_type, entry.code) << entry.line;
    }
}

// LOCAL gives 1, which is the default as well, so the time limit from the second line is what
// shows that the reading went on.
TEST_F(Configuration, LocalTypeGoesOnWithTheNextLine)
{
    read_with({"BBSTYPE LOCAL", "MAXTIME 20"});
    EXPECT_EQ(door.bbs_type, 1);
    EXPECT_EQ(door.max_time, 20);
}

// A semicolon in the first or second column makes the line a comment. Neither empty lines nor an
// unknown key stop the reading, as the last line still takes effect.
TEST_F(Configuration, CommentsBlankLinesAndUnknownKeys)
{
    read_with({";BBSTYPE QUICK", " ;BBSTYPE RBBS", "", "      ", "FROBNICATE 7", "MAXTIME 12"});
    EXPECT_EQ(door.bbs_type, 1);
    EXPECT_EQ(door.max_time, 12);
}

TEST_F(Configuration, SemicolonInTheThirdColumnIsAKey)
{
    // "  ; x" is a setting with the key ";": ignored, not a comment of BBSTYPE.
    read_with({"  ; BBSTYPE WILDCAT", "MAXTIME 12"});
    EXPECT_EQ(door.max_time, 12);
}

// Only blanks part the words here. "MAXTIME\t12" is therefore a single unknown key and the default
// 999 stays, while "3\t" is the word of STATFORE but no number, which gives 0.
TEST_F(Configuration, TabBelongsToTheWord)
{
    read_with({"MAXTIME\t12", "STATFORE 3\t"});
    EXPECT_EQ(door.max_time, 999);
    EXPECT_EQ(door.status_fore, 0);
}

// The two keys are interleaved to show that a repeated key replaces its earlier value wherever it
// stands in the file.
TEST_F(Configuration, LaterLineWins)
{
    read_with({"MAXTIME 40", "BBSTYPE QUICK", "MAXTIME 50", "BBSTYPE RBBS"});
    EXPECT_EQ(door.max_time, 50);
    EXPECT_EQ(door.bbs_type, 7);
}

// Case and inner blanks are kept, and a name of 100 characters is cut to 80. A key with nothing
// after it sets an empty text: SYSOPLAST alone gives "" and not the default "Sysop".
TEST_F(Configuration, RestOfLineTexts)
{
    std::string long_name(100, 'x');
    read_with({"SYSOPFIRST   mIxEd  CaSe   ", "BBSNAME " + long_name, "SYSOPLAST"});
    EXPECT_EQ(door.sysop_first_name, "mIxEd  CaSe");
    EXPECT_EQ(door.bbs_name, std::string(80, 'x'));
    EXPECT_EQ(door.sysop_last_name, "");
}

TEST_F(Configuration, DeviceKeepsTheWholeRest)
{
    // 20 + 90 = 110 characters, past the 80 at which the BBS name is cut, so a device path held to
    // that limit would fail here.
    std::string long_path = "/dev/serial/by-path/" + std::string(90, 'p');
    read_with({"device1   " + long_path + "  ", "DEVICE3 /dev/My Port"});
    EXPECT_EQ(comm.devices[0], long_path);
    EXPECT_EQ(comm.devices[2], "/dev/My Port");
}

TEST_F(Configuration, HtmlWallKeepsTheWholeRestAndIsOffWithoutTheKey)
{
    // An empty control file comes first, to show that the path is empty unless the key sets it.
    read_with({});
    EXPECT_EQ(door.html_wall, "");
    std::string long_path = "/var/www/html/" + std::string(90, 'w') + "/Wall Page.html";
    read_with({"htmlwall   " + long_path + "  "});
    EXPECT_EQ(door.html_wall, long_path);
}

struct PortCase {
    const char* line;
    std::uint16_t base;
    std::uint8_t irq;
};

// The base is hexadecimal without a prefix: "$2F8" is no number and gives 0, though the interrupt
// after it is still read. Numbers too large keep their low bits: 0x12345 in 16 bits is 0x2345, and
// 300 in 8 bits is 300 - 256 = 44. A number left out counts as 0.
constexpr PortCase PORT_CASES[] = {
    {"PORT2 2F8 3", 0x2F8, 3},  {"PORT2 2F8", 0x2F8, 0},         {"PORT2 $2F8 3", 0, 3},
    {"port2 02f8 3", 0x2F8, 3}, {"PORT2 12345 300", 0x2345, 44}, {"PORT2", 0, 0},
};

TEST_F(Configuration, PortEntries)
{
    for (const PortCase& entry : PORT_CASES) {
        read_with({entry.line});
        EXPECT_EQ(door.port_table[1].base, entry.base) << entry.line;
        EXPECT_EQ(door.port_table[1].irq, entry.irq) << entry.line;
    }
}

// A value too large for its field wraps and is not refused: 257 becomes 257 - 256 = 1 and 70000
// becomes 4464. A word that is no number gives 0. The locked baud rate has a wider field, so
// 115200 fits whole.
TEST_F(Configuration, NumbersAreCutToTheirFields)
{
    read_with({"STATFORE 257", "MAXTIME 70000", "COMPORT x", "LOCKBAUD 115200"});
    EXPECT_EQ(door.status_fore, 1);
    EXPECT_EQ(door.max_time, 70000 - 65536);
    EXPECT_EQ(door.port_number, 0);
    EXPECT_EQ(door.locked_baud, 115200u);
}

TEST_F(Configuration, CommandLineSwitches)
{
    command_line({"/C2", "/B38400", "/N3", "/PC:\\BBS", "/R", "/V", "/W"});
    read_with({});
    EXPECT_EQ(door.port_number, 2);
    EXPECT_EQ(door.locked_baud, 38400u);
    EXPECT_EQ(door.node_number, 3);
    // The path gets a closing backslash when it has none.
    EXPECT_EQ(door.drop_file_path, "C:\\BBS\\");
    EXPECT_EQ(door.rip_local, 4);
    EXPECT_TRUE(door.local_screen_off);
    EXPECT_TRUE(door.keep_network_idle);
}

TEST_F(Configuration, LowerCaseSwitchesAndLaterOnesWin)
{
    // The path is upper-cased, and as it already ends in a backslash no second one is added. For
    // /c and /n the last switch given counts.
    command_line({"/c1", "/b2400", "/n3", "/pc:\\bbs\\", "/c2", "/n4"});
    read_with({});
    EXPECT_EQ(door.port_number, 2);
    EXPECT_EQ(door.locked_baud, 2400u);
    EXPECT_EQ(door.node_number, 4);
    EXPECT_EQ(door.drop_file_path, "C:\\BBS\\");
}

TEST_F(Configuration, IgnoredParameters)
{
    // A slash alone, an unknown letter and words without a slash change nothing. /P without a path
    // is not ignored, though: the closing backslash is still added, which makes the path "\" and
    // not empty.
    command_line({"/", "/X5", "2", "C2", "/P"});
    read_with({});
    EXPECT_EQ(door.port_number, 0);
    EXPECT_EQ(door.node_number, 1);
    EXPECT_EQ(door.drop_file_path, "\\");
}

struct BlankArgumentCase {
    std::vector<std::string> parameters;
    const char* drop_file_path;
    std::uint8_t node;
};

// Each argument is one parameter, its blanks kept; blanks around a number
// are no part of it.
TEST_F(Configuration, ArgumentsKeepTheirBlanks)
{
    // A blank inside an argument does not split it, so the path stays whole. A path written with
    // forward slashes is upper-cased as well and still closed with a backslash.
    const BlankArgumentCase cases[] = {
        {{"/P/bbs/board with blanks/drop/node1", "/N2"}, "/BBS/BOARD WITH BLANKS/DROP/NODE1\\", 2},
        {{"/Pc:\\my bbs\\", "/N3 "}, "C:\\MY BBS\\", 3},
    };
    for (const BlankArgumentCase& entry : cases) {
        command_line(entry.parameters);
        read_with({});
        EXPECT_EQ(door.drop_file_path, entry.drop_file_path) << entry.parameters.front();
        EXPECT_EQ(door.node_number, entry.node) << entry.parameters.front();
    }
}

struct CallerLineCase {
    std::vector<std::string> parameters;
    const char* caller_line;
};

TEST_F(Configuration, CallerLineSwitchKeepsItsCase)
{
    // A number alone becomes a descriptor, so /H5 gives "fd:5"; text that merely starts with
    // digits, as in /H12a, is kept as written. The last /H counts.
    const CallerLineCase cases[] = {
        {{"/H5"}, "fd:5"},
        {{"/h12"}, "fd:12"},
        {{"/Hstdio"}, "stdio"},
        {{"/Htcp:Bbs.Example.org:2323"}, "tcp:Bbs.Example.org:2323"},
        {{"/h/dev/pts/MyPort"}, "/dev/pts/MyPort"},
        {{"/H12a"}, "12a"},
        {{"/H"}, ""},
        {{"/H3", "/C2", "/H/dev/ttyUSB0"}, "/dev/ttyUSB0"},
        {{}, ""},
    };
    for (const CallerLineCase& entry : cases) {
        // Planted so that the case without /H shows the reading clearing the line, not finding it
        // empty.
        comm.caller_line = "left from before";
        command_line(entry.parameters);
        // The type has to be other than the default LOCAL, because a caller's line in a local run
        // ends the run. The DEVICE1 line is there to show that /H leaves the device table alone.
        read_with({"BBSTYPE DOORSYS", "DEVICE1 /dev/ttyS4"});
        EXPECT_EQ(comm.caller_line, entry.caller_line) << entry.caller_line;
        EXPECT_EQ(comm.devices[0], "/dev/ttyS4");
    }
}

TEST_F(Configuration, CallerLineSwitchLeavesTheOtherSwitchesUpperCased)
{
    command_line({"/Hfd:7", "/pc:\\bbs", "/m2"});
    // Written directly because /m2 makes the reading look for RUX2.CTL, while read_with writes
    // RUX.CTL. DOOR32 keeps the run from being local, which /H would contradict.
    write_lines("RUX2.CTL", {"BBSTYPE DOOR32", "MAXTIME 22"});
    read_configuration("RUX.CTL");
    EXPECT_EQ(comm.caller_line, "fd:7");
    EXPECT_EQ(door.drop_file_path, "C:\\BBS\\");
    EXPECT_EQ(door.max_time, 22);
}

// An empty optional stands for no choice made, which differs from both ON and OFF.
struct TelnetCase {
    std::vector<std::string> lines;
    std::optional<bool> telnet;
};

TEST_F(Configuration, TelnetKey)
{
    const TelnetCase cases[] = {
        {{}, std::nullopt},
        {{"TELNET OFF"}, false},
        {{"telnet off"}, false},
        {{"TELNET ON"}, true},
        {{"TELNET OFF", "Telnet On"}, true},
        {{"TELNET OFF", "TELNET"}, false},
        {{"TELNET"}, std::nullopt},
    };
    for (const TelnetCase& entry : cases) {
        // Starts from a value that is wrong for the case: true where OFF or no choice is expected,
        // false where ON is. A reading that left the field untouched would therefore fail in every
        // case.
        comm.telnet = !entry.telnet.value_or(false);
        read_with(entry.lines);
        EXPECT_EQ(comm.telnet, entry.telnet) << ::testing::PrintToString(entry.lines);
    }
}

struct Utf8Case {
    std::vector<std::string> parameters;
    std::vector<std::string> lines;
    Utf8Choice choice;
};

// Here the switch beats the key, the other way round from /C and COMPORT. /UAUTO also counts as a
// choice and undoes UTF8 ON, while the unknown word in /UMAYBE makes none, so the file's OFF
// stands. A key without its word keeps what an earlier line set.
TEST_F(Configuration, Utf8KeyAndSwitchForceTheCallersCharacterSet)
{
    const Utf8Case cases[] = {
        {{}, {}, UTF8_DETECT},
        {{}, {"UTF8 ON"}, UTF8_ON},
        {{}, {"utf8 off"}, UTF8_OFF},
        {{}, {"UTF8 OFF", "UTF8 AUTO"}, UTF8_DETECT},
        {{}, {"UTF8 ON", "UTF8"}, UTF8_ON},
        {{"/U"}, {}, UTF8_ON},
        {{"/uoff"}, {}, UTF8_OFF},
        {{"/UOFF"}, {"UTF8 ON"}, UTF8_OFF},
        {{"/UON"}, {"UTF8 OFF"}, UTF8_ON},
        {{"/UAUTO"}, {"UTF8 ON"}, UTF8_DETECT},
        {{"/UMAYBE"}, {"UTF8 OFF"}, UTF8_OFF},
    };
    for (const Utf8Case& entry : cases) {
        // Starts from ON, so that the cases expecting UTF8_DETECT show the choice being put back.
        door.utf8_choice = UTF8_ON;
        command_line(entry.parameters);
        read_with(entry.lines);
        EXPECT_EQ(door.utf8_choice, entry.choice)
            << ::testing::PrintToString(entry.parameters) << ::testing::PrintToString(entry.lines);
    }
}

// The lines of the file are applied after the switches, so where both set a field the file has the
// last word.
TEST_F(Configuration, ControlFileOverridesSwitches)
{
    command_line({"/C2", "/B38400"});
    read_with({"COMPORT 1", "LOCKBAUD 19200"});
    EXPECT_EQ(door.port_number, 1);
    EXPECT_EQ(door.locked_baud, 19200u);
}

// /L is an exception to the file's precedence: it holds against a type the file names.
TEST_F(Configuration, LocalSwitchOverridesBbsType)
{
    command_line({"/L"});
    read_with({"BBSTYPE DOORSYS"});
    EXPECT_EQ(door.bbs_type, 1);
}

struct SuffixCase {
    const char* suffix_switch;
    const char* file_name;
};

constexpr SuffixCase SUFFIX_CASES[] = {
    {"/M2", "RUX2.CTL"},
    {"/M12", "RUX12.CTL"},
    {"/m7", "RUX7.CTL"},
};

TEST_F(Configuration, SuffixNamesTheControlFile)
{
    for (const SuffixCase& entry : SUFFIX_CASES) {
        write_lines(entry.file_name, {"MAXTIME 77"});
        // The plain file exists too, with another limit, so 77 can only come from the file with
        // the suffix.
        write_lines("RUX.CTL", {"MAXTIME 11"});
        command_line({entry.suffix_switch});
        read_configuration("RUX.CTL");
        EXPECT_EQ(door.max_time, 77) << entry.suffix_switch;
        // Takes this case's file away, so that the next one finds no suffixed file but its own.
        std::remove(entry.file_name);
    }
}

TEST_F(Configuration, SuffixGoesBeforeTheExtensionInADirectory)
{
    std::filesystem::create_directory("NODES");
    write_lines("NODES/RUX5.CTL", {"MAXTIME 55"});
    command_line({"/M5"});
    // The backslash is taken as a directory separator, and the suffix goes into the file name:
    // NODES\RUX.CTL with /M5 finds NODES/RUX5.CTL.
    read_configuration("NODES\\RUX.CTL");
    EXPECT_EQ(door.max_time, 55);
}

TEST_F(Configuration, ControlFileFoundWithoutRegardToCase)
{
    // The reading looks for RUX3.CTL, so on a file system that tells case apart an exact match
    // would find nothing.
    write_lines("rux3.ctl", {"MAXTIME 33"});
    command_line({"/M3"});
    read_configuration("RUX.CTL");
    EXPECT_EQ(door.max_time, 33);
}

TEST_F(Configuration, FallbackControlFile)
{
    // With neither RUX4.CTL nor RUX.CTL present, the reading falls back on this name. Type 5, from
    // WWIV, shows that it was read.
    write_lines("dorvex.ctl", {"BBSTYPE WWIV"});
    command_line({"/M4"});
    read_configuration("RUX.CTL");
    EXPECT_EQ(door.bbs_type, 5);
}

TEST_F(Configuration, MissingFileIsRuntimeError104)
{
    command_line({"/M9"});
    EXPECT_EQ(runtime_error_number([] { read_configuration("RUX.CTL"); }), 104);
    // The message names the file with its suffix, not the name passed in.
    EXPECT_NE(screen_text().find("ERROR: Configuration file, RUX9.CTL, is missing!\n"),
              std::string::npos)
        << screen_text();
    EXPECT_EQ(console_screen().bells, 4u);
    // The two seconds pass on the fake host's clock, so the test does not really wait.
    EXPECT_EQ(host.elapsed_ms(), 2000u);
}

TEST_F(Configuration, InvalidWordsEndTheRun)
{
    struct InvalidWord {
        const char* line;
        const char* setting;  // as the message names it
        const char* valid_words;
    };
    const char* BBS_TYPES = "LOCAL, QUICK, PCB12, WWIV, PCB15, RBBS, PHOENIX, CALLINFO, PCB14, "
                            "WC30, DOORSYS, SPITFIRE, 2AM, TRIBBS or DOOR32";
    const InvalidWord cases[] = {
        {"BBSTYPE WILDCAT", "BBSTYPE WILDCAT", BBS_TYPES},
        {"BBSTYPE", "BBSTYPE without a word", BBS_TYPES},
        {"BBSTYPE   ", "BBSTYPE without a word", BBS_TYPES},
        {"STATUS MAYBE", "STATUS MAYBE", "ON or OFF"},
        {"status yes", "STATUS YES", "ON or OFF"},
        {"BBSTYPE 3", "BBSTYPE 3", BBS_TYPES},
        {"TELNET RAW", "TELNET RAW", "ON or OFF"},
        {"UTF8 MAYBE", "UTF8 MAYBE", "ON, OFF or AUTO"},
    };
    // The message gives the control file by its absolute path, so the expected text is built from
    // the current directory, which is a temporary one.
    const std::string control_file = std::filesystem::current_path().string() + "/RUX.CTL";
    for (const InvalidWord& entry : cases) {
        console_clear_window();
        write_lines("RUX.CTL", {"MAXTIME 5", entry.line, "MAXTIME 6"});
        testing::internal::CaptureStderr();
        EXPECT_EQ(program_end_code([] { read_configuration("RUX.CTL"); }), 0) << entry.line;
        const std::string standard_error = testing::internal::GetCapturedStderr();
        const std::string setting = entry.setting;
        // The key is the setting up to its first blank, so "BBSTYPE without a word" gives
        // "BBSTYPE".
        const std::string key = setting.substr(0, setting.find(' '));
        const std::string detail = "ruxslab: " + setting + " in " + control_file + " line 2: " +
                                   key + " takes " + entry.valid_words + "\n";
        EXPECT_EQ(standard_error, "ERROR: Invalid parameter\n" + detail);
        // Compares the 25 characters of the first line, its line end included. The detail with the
        // full path is checked on the standard error stream, where no screen width wraps it.
        EXPECT_EQ(screen_text().substr(0, 25), "ERROR: Invalid parameter\n") << entry.line;
        EXPECT_EQ(door.max_time, 5);
    }
    // Clearing the window does not reset the bell count, so it adds up over the loop: 8 cases with
    // 4 bells each make 32, and 2000 ms each for the clock. A case added or removed changes both
    // totals.
    EXPECT_EQ(console_screen().bells, 32u);
    EXPECT_EQ(host.elapsed_ms(), 8 * 2000u);
}

// A node number or control-file suffix that would make the door read
// another node's files ends the run before the control file is read.
TEST_F(Configuration, SwitchesNamingNoNodeEndTheRun)
{
    struct InvalidSwitch {
        const char* parameter;
        const char* explanation;
    };
    // "/N4 /Pc:\bbs" is a single argument, so what follows /N is not a number as a whole, and the
    // 4 at its start is not taken.
    const InvalidSwitch cases[] = {
        {"/Nabc", "the node number is a whole number from 1 to 255"},
        {"/N0", "the node number is a whole number from 1 to 255"},
        {"/N-3", "the node number is a whole number from 1 to 255"},
        {"/N256", "the node number is a whole number from 1 to 255"},
        {"/N", "the node number is a whole number from 1 to 255"},
        {"/N4 /Pc:\\bbs", "the node number is a whole number from 1 to 255"},
        {"/M123", "the control file's suffix has at most two characters (/M12 reads RUX12.CTL)"},
    };
    // Both files exist so that a wrong reading would show: /M123 cut to two characters would give
    // a limit of 12, and a suffix dropped altogether would give 11.
    write_lines("RUX12.CTL", {"MAXTIME 12"});
    write_lines("RUX.CTL", {"MAXTIME 11"});
    for (const InvalidSwitch& entry : cases) {
        console_clear_window();
        // Neither the default nor a value from a file. Finding 999 afterwards shows that the
        // defaults were set before the switch ended the run.
        door.max_time = 7;
        command_line({entry.parameter});
        testing::internal::CaptureStderr();
        EXPECT_EQ(program_end_code([] { read_configuration("RUX.CTL"); }), 0) << entry.parameter;
        const std::string standard_error = testing::internal::GetCapturedStderr();
        EXPECT_NE(standard_error.find("ERROR: Invalid parameter\nruxslab: " +
                                     std::string(entry.parameter) + ": " + entry.explanation +
                                     "\n"),
                  std::string::npos)
            << standard_error;
        EXPECT_EQ(door.max_time, 999) << "no control file was read";
    }
    // The two ends of the range, and a number with blanks on both sides.
    for (const char* valid : {"/N1", "/N255", "/N 17 "}) {
        command_line({valid});
        read_with({});
        EXPECT_NE(door.node_number, 0) << valid;
    }
    // Left by the last pass of the loop: "/N 17 " is read as 17 without its blanks.
    EXPECT_EQ(door.node_number, 17);
}

// /H says a caller is on that line; a local logon has none.
TEST_F(Configuration, CallerLineAndLocalRunContradictEachOther)
{
    struct Contradiction {
        std::vector<std::string> parameters;
        std::vector<std::string> lines;
        std::string local_cause;
    };
    const std::string control_file = std::filesystem::current_path().string() + "/RUX.CTL";
    // The second case has an empty control file, yet the file is named as the cause, since without
    // BBSTYPE the type is LOCAL. In the third the file names a type with a caller, so the blame
    // falls on /L.
    const Contradiction cases[] = {
        {{"/Hstdio"}, {"BBSTYPE LOCAL"}, control_file + " makes the run local"},
        {{"/H5"}, {}, control_file + " makes the run local"},
        {{"/Htcp:127.0.0.1:2323", "/L"}, {"BBSTYPE DOORSYS"}, "/L asks for a local logon"},
    };
    for (const Contradiction& entry : cases) {
        console_clear_window();
        command_line(entry.parameters);
        write_lines("RUX.CTL", entry.lines);
        testing::internal::CaptureStderr();
        EXPECT_EQ(program_end_code([] { read_configuration("RUX.CTL"); }), 0);
        const std::string standard_error = testing::internal::GetCapturedStderr();
        // The expected text takes the line from comm, which the reading has already filled when it
        // ends the run: /H5 appears in the message as fd:5.
        EXPECT_NE(standard_error.find("ERROR: /H and a local run contradict each other\n"
                                     "ruxslab: /H names the caller's line (" +
                                     comm.caller_line + "), but " + entry.local_cause),
                  std::string::npos)
            << standard_error;
    }
}

// A drop file's own path given to /P (ENiGMA's {dropFile}) stands for its
// directory; a directory stays a directory whatever its name.
TEST_F(Configuration, DropFilePathMayNameTheDropFile)
{
    std::filesystem::create_directories("drop/node1");
    // A directory whose name begins like the drop file's, to catch a check that looks at the name
    // alone or at just a part of it.
    std::filesystem::create_directories("drop/door32.sys.d");
    write_lines("drop/node1/door32.sys", {"2"});
    struct DropPath {
        const char* parameter;
        const char* drop_file_path;
        const char* drop_file_named;
    };
    // In the first case the file name is cut off and the slash before it stays, hence the "/\"
    // once the closing backslash is added. DOOR.SYS does not exist in that directory, so it is
    // kept as part of the path. The later rows also show that the name found in the first one is
    // cleared again.
    const DropPath cases[] = {
        {"/Pdrop/node1/door32.sys", "DROP/NODE1/\\", "DOOR32.SYS"},
        {"/Pdrop/node1", "DROP/NODE1\\", ""},
        {"/Pdrop/door32.sys.d", "DROP/DOOR32.SYS.D\\", ""},
        {"/Pdrop/node1/DOOR.SYS", "DROP/NODE1/DOOR.SYS\\", ""},
    };
    for (const DropPath& entry : cases) {
        command_line({entry.parameter});
        read_with({"BBSTYPE DOOR32"});
        EXPECT_EQ(door.drop_file_path, entry.drop_file_path) << entry.parameter;
        EXPECT_EQ(door.drop_file_named, entry.drop_file_named) << entry.parameter;
    }
}

// STATUS followed by blanks leaves the OFF of the line before. A key that takes a number behaves
// differently: MAXTIME alone sets 0 and does not keep the default 999.
TEST_F(Configuration, KeyWithoutItsWordIsIgnored)
{
    read_with({"BBSTYPE QUICK", "STATUS OFF", "STATUS   ", "MAXTIME"});
    EXPECT_EQ(door.bbs_type, 3);
    EXPECT_FALSE(door.status_line_on);
    EXPECT_EQ(door.max_time, 0);
}

// Uses write_file because write_lines would end each line with CR LF. The last COMPORT 3 counts
// although Ctrl-Z and not a line end follows it, and the COMPORT 4 behind it is not read. The text
// is split after \x1A because the C of COMPORT is a hexadecimal digit and would otherwise become
// part of the escape.
TEST_F(Configuration, ControlFileLineRules)
{
    // CR alone ends a line, Ctrl-Z ends the file.
    write_file("RUX.CTL",
               "MAXTIME 21\rSTATFORE 9\r\nCOMPORT 3\x1A"
               "COMPORT 4\r\n");
    read_configuration("RUX.CTL");
    EXPECT_EQ(door.max_time, 21);
    EXPECT_EQ(door.status_fore, 9);
    EXPECT_EQ(door.port_number, 3);
}

}  // namespace
