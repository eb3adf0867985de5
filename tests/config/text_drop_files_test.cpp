// DORINFOx.DEF, DOOR.SYS, CHAIN.TXT and CALLINFO.BBS read from files written
// by the tests, with every field they set, and the lines whose forms vary
// between the packages that write them.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/drop_file.h"
#include "tests/config/config_fixture.h"

namespace {

// The reader for type 7 is the starting point; a test that needs another numbering of the graphics
// line changes the type itself.
class Dorinfo : public ConfigTest {
protected:
    Dorinfo() { door.bbs_type = 7; }

    // A DORINFO file with the speed line, the graphics line and the minutes.
    static void write_dorinfo(const std::string& name,
                              const std::string& speed = "19200 BAUD,N,8,1",
                              const std::string& graphics = "1", const std::string& minutes = "45",
                              const std::string& port = "COM2")
    {
        write_lines(name, {"Night Owl BBS", "Ann", "Other", port, speed, "0", "jo", "bloggs",
                           "Town", graphics, "100", minutes, "line 13"});
    }
};

TEST_F(Dorinfo, RbbsReadsEveryField)
{
    write_dorinfo("DORINFO1.DEF");
    read_drop_file();
    EXPECT_EQ(door.port_number, 2);
    EXPECT_EQ(door.baud_rate, 19200u);
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BLOGGS");
    // Type 7 takes graphics 1 as IBM and 2 as ANSI.
    EXPECT_EQ(door.graphics_mode, GRAPHICS_IBM);
    EXPECT_EQ(door.security_level, 100);
    EXPECT_EQ(door.time_left_minutes, 45);
    // The file does hold a board name and a sysop on its first three lines, but this reader does
    // not take them over.
    EXPECT_EQ(door.sysop_first_name, "");
    EXPECT_EQ(door.bbs_name, "");
}

TEST_F(Dorinfo, QuickAndColor1CountGraphicsFromOne)
{
    write_dorinfo("DORINFO1.DEF");
    door.bbs_type = 3;
    read_drop_file();
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
    // Reading as type 3 also sets the flag that COLOR1 stands for, and the same "1" now means
    // ANSI.
    EXPECT_TRUE(door.dorinfo_color1);

    // A fresh state drops the flag the first read left behind, so the second half shows the flag
    // working with type 7 by itself. It also drops the type set by the constructor, which has to
    // be set again.
    door = DoorState{};
    door.bbs_type = 7;
    door.dorinfo_color1 = true;
    read_drop_file();
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
}

struct SpeedCase {
    const char* line;
    std::uint32_t rate;
    bool local;
};

// Where BAUD occurs, in either case, the number is what stands before it less one character, taken
// to be the blank. So "38400BAUD" gives 3840 and "1BAUD" gives nothing, hence 0. A line without
// BAUD is read whole, without the blanks around it. A rate of 0 means a local caller, whatever the
// reason for it.
constexpr SpeedCase SPEED_CASES[] = {
    {"19200 BAUD,N,8,1", 19200, false},
    {"2400 baud,N,8,1", 2400, false},
    {" 2400 BAUD", 2400, false},
    {"38400BAUD", 3840, false},
    {"0 BAUD,N,8,1", 0, true},
    {"LOCAL", 0, true},
    {"LOCAL BAUD", 0, true},
    {"local", 0, true},
    {"BAUD", 0, true},
    {"1BAUD", 0, true},
    {"57600", 57600, false},
    {" 115200 ", 115200, false},
    {"0", 0, true},
    {"", 0, true},
};

TEST_F(Dorinfo, SpeedLine)
{
    for (const SpeedCase& entry : SPEED_CASES) {
        write_dorinfo("DORINFO1.DEF", entry.line);
        read_drop_file();
        EXPECT_EQ(door.baud_rate, entry.rate) << entry.line;
        EXPECT_EQ(door.local_mode, entry.local) << entry.line;
    }
}

TEST_F(Dorinfo, PortZeroOrMissingIsLocal)
{
    // The speed line stays at a valid 19200, so the missing port alone makes the caller local.
    // Either a port of 0 or a speed of 0 is enough.
    for (const char* port : {"COM0", "COM", ""}) {
        write_dorinfo("DORINFO1.DEF", "19200 BAUD,N,8,1", "1", "45", port);
        read_drop_file();
        EXPECT_EQ(door.port_number, 0) << port;
        EXPECT_TRUE(door.local_mode) << port;
    }
}

TEST_F(Dorinfo, NumberLinesLoseOneLeadingAndAllTrailingBlanks)
{
    // A blank left on the line would spoil the number and give 0, so the graphics mode shows
    // whether it was removed. The minutes line is tested along with it: " 30  " must give 30.
    for (const char* graphics : {" 2   ", "2 ", "2"}) {
        write_dorinfo("DORINFO1.DEF", "19200 BAUD,N,8,1", graphics, " 30  ");
        read_drop_file();
        EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI) << '"' << graphics << '"';
        EXPECT_EQ(door.time_left_minutes, 30);
    }
}

TEST_F(Dorinfo, ShortFileGivesEmptyFieldsAndLocalMode)
{
    // The file ends after the port. Lines past the end read as empty and numbers in them as 0, so
    // the empty speed makes the caller local although COM1 was read.
    write_lines("DORINFO1.DEF", {"BBS", "A", "B", "COM1"});
    read_drop_file();
    EXPECT_EQ(door.port_number, 1);
    EXPECT_TRUE(door.local_mode);
    EXPECT_EQ(door.user_first_name, "");
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ASCII);
    EXPECT_EQ(door.time_left_minutes, 0);
}

// The minutes in each file serve as its mark: the time left after reading tells which of the files
// was chosen.
struct NodeNameCase {
    std::uint8_t node;
    std::vector<std::pair<std::string, std::string>> files;  // name, minutes
    std::uint16_t minutes_read;
};

TEST_F(Dorinfo, NameForTheNode)
{
    // The node's decimal name comes first, then its hexadecimal name or a small letter counted
    // from a = 11, and DORINFO1.DEF last. Node 16 shows both special forms: its hexadecimal 10 is
    // skipped as node 10's decimal name, and its letter is f, five after a. Node 36 ends the
    // letters at z.
    const NodeNameCase cases[] = {
        {12, {{"DORINFO12.DEF", "12"}, {"DORINFOC.DEF", "99"}, {"DORINFO1.DEF", "1"}}, 12},
        {10, {{"DORINFOA.DEF", "10"}, {"DORINFO1.DEF", "1"}}, 10},
        {11, {{"DORINFOa.DEF", "11"}, {"DORINFO1.DEF", "1"}}, 11},
        {36, {{"DORINFOz.DEF", "36"}}, 36},
        {200, {{"DORINFOC8.DEF", "200"}}, 200},
        {20, {{"DORINFO1.DEF", "1"}}, 1},
        {2, {{"dorinfo2.def", "2"}}, 2},
        {12, {{"dorinfo12.def", "12"}, {"DORINFOC.DEF", "99"}}, 12},
        // Hexadecimal of digits only is another node's decimal name.
        {16, {{"DORINFO10.DEF", "10"}, {"DORINFO1.DEF", "1"}}, 1},
        {16, {{"DORINFO10.DEF", "10"}, {"DORINFOf.DEF", "16"}}, 16},
        {32, {{"DORINFO20.DEF", "20"}, {"DORINFO1.DEF", "1"}}, 1},
        {26, {{"DORINFO1A.DEF", "26"}, {"DORINFO1.DEF", "1"}}, 26},
        // Hexadecimal and letter names count only in their exact case.
        {11, {{"DORINFOA.DEF", "10"}, {"DORINFO1.DEF", "1"}}, 1},
        {10, {{"DORINFOa.DEF", "11"}, {"DORINFO1.DEF", "1"}}, 1},
        {11, {{"DORINFOA.DEF", "10"}, {"DORINFOa.DEF", "11"}}, 11},
        {10, {{"DORINFOA.DEF", "10"}, {"DORINFOa.DEF", "11"}}, 10},
        {12, {{"DORINFOB.DEF", "11"}, {"DORINFO1.DEF", "1"}}, 1},
        {11, {{"DORINFOb.DEF", "12"}, {"DORINFO1.DEF", "1"}}, 1},
        {12, {{"dorinfoc.def", "99"}, {"DORINFO1.DEF", "1"}}, 1},
        {26, {{"dorinfo1a.def", "99"}, {"DORINFO1.DEF", "1"}}, 1},
        // Node 10's last digit, as some packages name it, before node 1's file.
        {10, {{"DORINFO0.DEF", "10"}, {"DORINFO1.DEF", "1"}}, 10},
        {10, {{"dorinfo0.def", "10"}}, 10},
        {10, {{"DORINFO10.DEF", "10"}, {"DORINFO0.DEF", "99"}}, 10},
        {10, {{"DORINFOA.DEF", "10"}, {"DORINFO0.DEF", "99"}}, 10},
        {20, {{"DORINFO0.DEF", "99"}, {"DORINFO1.DEF", "1"}}, 1},
        {1, {{"DORINFO0.DEF", "99"}, {"DORINFO1.DEF", "1"}}, 1},
    };
    for (const NodeNameCase& entry : cases) {
        // A new directory for each pass keeps the files of earlier cases out of the search. A
        // DORINFO12.DEF left over from the first case would win in each later case for node 12.
        TemporaryDirectory node_directory;
        for (const auto& [name, minutes] : entry.files) {
            write_dorinfo(name, "19200 BAUD,N,8,1", "1", minutes);
        }
        door.node_number = entry.node;
        read_drop_file();
        // The node is an 8-bit number, which a stream would print as a character without the
        // conversion.
        EXPECT_EQ(door.time_left_minutes, entry.minutes_read) << int(entry.node);
    }
}

TEST_F(Dorinfo, ExactNameIsLookedForInTheDropFileDirectory)
{
    std::filesystem::create_directory("Node11");
    write_dorinfo("Node11/DORINFOa.DEF", "19200 BAUD,N,8,1", "1", "11");
    // A decoy of the same name outside the given directory. Reading 99 would mean that the
    // exact-case search ignored the path.
    write_dorinfo("DORINFOa.DEF", "19200 BAUD,N,8,1", "1", "99");
    // The directory is matched regardless of case, as it is Node11 on disk, while the letter in
    // the file name below it has to match exactly.
    door.drop_file_path = "NODE11\\";
    door.node_number = 11;
    read_drop_file();
    EXPECT_EQ(door.time_left_minutes, 11);
}

// /P naming a DORINFO file: the BBS said which file is this caller's, and
// it is read before the node's own names; another file's name changes
// nothing.
TEST_F(Dorinfo, FileThatPNamedIsReadFirst)
{
    write_dorinfo("DORINFO3.DEF", "19200 BAUD,N,8,1", "1", "33");
    write_dorinfo("DORINFO1.DEF", "19200 BAUD,N,8,1", "1", "11");
    // The named file is found in either case and beats node 1's own. DOOR.SYS and an empty name
    // are no DORINFO files and leave the choice to the node, which gives 11.
    const std::pair<const char*, int> cases[] = {
        {"DORINFO3.DEF", 33}, {"dorinfo3.def", 33}, {"DOOR.SYS", 11}, {"", 11}};
    for (const auto& [named, minutes] : cases) {
        door.drop_file_named = named;
        door.node_number = 1;
        read_drop_file();
        EXPECT_EQ(door.time_left_minutes, minutes) << named;
    }
}

TEST_F(Dorinfo, NodeSixteenDoesNotTakeNodeTensFile)
{
    // 16 is 10 in hexadecimal, so this is the file node 16 could mistake for its own. With no
    // DORINFO1.DEF to fall back on, the run has to end with the error, which gives the decimal
    // name.
    write_dorinfo("DORINFO10.DEF");
    door.node_number = 16;
    EXPECT_EQ(program_end_code([] { read_drop_file(); }), 0);
    EXPECT_EQ(console_row_text(1).substr(0, 32), "ERROR: Can't open DORINFO16.DEF ");
}

TEST_F(Dorinfo, LinuxFileWithLfLineEndsAndALowerCaseName)
{
    write_dorinfo("dorinfo1.def");
    // The lines are changed after writing, so the content is the same as in the first test and
    // only the line ends and the name differ.
    use_lf_line_ends("dorinfo1.def");
    read_drop_file();
    EXPECT_EQ(door.port_number, 2);
    EXPECT_EQ(door.baud_rate, 19200u);
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BLOGGS");
    EXPECT_EQ(door.graphics_mode, GRAPHICS_IBM);
    EXPECT_EQ(door.security_level, 100);
    EXPECT_EQ(door.time_left_minutes, 45);
}

TEST_F(Dorinfo, MissingFileNamesTheDecimalFile)
{
    // A file that node 20 would fall back on. Node 3 must report its own file as missing and not
    // take over node 1's caller.
    write_dorinfo("DORINFO1.DEF");
    door.node_number = 3;  // below 10 nothing else is tried
    EXPECT_EQ(program_end_code([] { read_drop_file(); }), 0);
    EXPECT_EQ(console_row_text(1).substr(0, 31), "ERROR: Can't open DORINFO3.DEF ");
}

class DoorSys : public ConfigTest {
protected:
    DoorSys() { door.bbs_type = 11; }

    static void write_door_sys(const std::string& port = "COM2:",
                               const std::string& graphics = "GR",
                               const std::string& minutes = "55")
    {
        write_numbered_lines("DOOR.SYS", 22,
                             {{1, port},
                              {2, "38400"},
                              {5, "38400"},
                              {10, "ab cd ef"},
                              {15, "30"},
                              {19, minutes},
                              {20, graphics},
                              {21, "ignored"}});
    }
};

TEST_F(DoorSys, ReadsEveryField)
{
    write_door_sys();
    read_drop_file();
    EXPECT_NE(screen_text().find("Opening \"DOOR.SYS\".\n"), std::string::npos);
    EXPECT_EQ(door.port_number, 2);
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.baud_rate, 38400u);
    EXPECT_EQ(door.user_first_name, "AB");
    // The name stands on one line, and the split at its first blank joins the rest: "ab cd ef"
    // becomes AB and CDEF.
    EXPECT_EQ(door.user_last_name, "CDEF");
    EXPECT_EQ(door.security_level, 30);
    EXPECT_EQ(door.time_left_minutes, 55);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
}

struct DoorSysPortCase {
    const char* line;
    std::uint8_t port;
    bool local;
};

// The colon after the port may be absent. Port 0 and an empty line both give port 0, which makes
// the caller local.
constexpr DoorSysPortCase DOOR_SYS_PORT_CASES[] = {
    {"COM0:", 0, true},
    {"COM1:", 1, false},
    {"COM4", 4, false},
    {"", 0, true},
};

TEST_F(DoorSys, PortLine)
{
    for (const DoorSysPortCase& entry : DOOR_SYS_PORT_CASES) {
        write_door_sys(entry.line);
        read_drop_file();
        EXPECT_EQ(door.port_number, entry.port) << entry.line;
        EXPECT_EQ(door.local_mode, entry.local) << entry.line;
    }
}

struct DoorSysGraphicsCase {
    const char* line;
    GraphicsMode mode;
};

// Case and blanks count on this line: "gr" and "GR " are not "GR" and fall back to ASCII, as does
// any other text here. The minutes line, by contrast, gets its blanks removed.
constexpr DoorSysGraphicsCase DOOR_SYS_GRAPHICS_CASES[] = {
    {"GR", GRAPHICS_ANSI},   {"RIP", GRAPHICS_RIP},  {"gr", GRAPHICS_ASCII},
    {"GR ", GRAPHICS_ASCII}, {"NG", GRAPHICS_ASCII}, {"", GRAPHICS_ASCII},
};

TEST_F(DoorSys, GraphicsLineIsComparedExactly)
{
    for (const DoorSysGraphicsCase& entry : DOOR_SYS_GRAPHICS_CASES) {
        write_door_sys("COM1:", entry.line);
        read_drop_file();
        EXPECT_EQ(door.graphics_mode, entry.mode) << entry.line;
    }
}

struct MinutesLineCase {
    const char* line;
    std::uint16_t minutes;
};

// The line is a number as a whole or it is 0: "6 0" and "60x" are not read up to the first bad
// character, which would give 6 and 60.
constexpr MinutesLineCase MINUTES_LINE_CASES[] = {
    {"60", 60}, {"60 ", 60}, {"  60   ", 60}, {"6 0", 0}, {"60x", 0}, {" ", 0},
};

TEST_F(DoorSys, BlanksAroundTheMinutesAreNoPartOfThem)
{
    for (const MinutesLineCase& entry : MINUTES_LINE_CASES) {
        write_door_sys("COM1:", "GR", entry.line);
        read_drop_file();
        EXPECT_EQ(door.time_left_minutes, entry.minutes) << '"' << entry.line << '"';
    }
}

TEST_F(DoorSys, LinuxFileWithLfLineEndsAndALowerCaseName)
{
    write_door_sys();
    use_lf_line_ends("DOOR.SYS");
    // The file is renamed only now, because write_door_sys and the change of line ends work on the
    // upper-case name.
    std::filesystem::rename("DOOR.SYS", "door.sys");
    read_drop_file();
    EXPECT_EQ(door.port_number, 2);
    EXPECT_EQ(door.baud_rate, 38400u);
    EXPECT_EQ(door.user_last_name, "CDEF");
    EXPECT_EQ(door.security_level, 30);
    EXPECT_EQ(door.time_left_minutes, 55);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
}

// The constructor gives the sysop a name as if the control file had set it, so the tests can see
// that the drop file's name replaces it.
class ChainTxt : public ConfigTest {
protected:
    ChainTxt()
    {
        door.bbs_type = 5;
        door.sysop_first_name = "Control";
        door.sysop_last_name = "File";
    }

    static void write_chain(const std::string& seconds = "      3600.00",
                            const std::string& remote = "1", const std::string& port = "2")
    {
        write_numbered_lines("chain.txt", 24,
                             {{1, "7"},
                              {2, "Jo Bloggs"},
                              {11, "80"},
                              {14, "1"},
                              {15, remote},
                              {16, seconds},
                              {20, "14400"},
                              {21, port},
                              {22, "Night Owl BBS"},
                              {23, "Ann Other"},
                              {24, "ignored"}});
    }
};

TEST_F(ChainTxt, ReadsEveryField)
{
    write_chain();
    read_drop_file();
    EXPECT_NE(screen_text().find("Opening file \"Chain.txt\"\n"), std::string::npos);
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BLOGGS");
    EXPECT_EQ(door.security_level, 80);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
    EXPECT_FALSE(door.local_mode);
    // 3600.00 seconds are 60 minutes.
    EXPECT_EQ(door.time_left_minutes, 60);
    EXPECT_EQ(door.baud_rate, 14400u);
    EXPECT_EQ(door.port_number, 2);
    EXPECT_EQ(door.bbs_name, "Night Owl BBS");
    EXPECT_EQ(door.sysop_first_name, "Ann");
    EXPECT_EQ(door.sysop_last_name, "Other");
}

struct SecondsCase {
    const char* line;
    std::uint16_t minutes;
};

// The fraction is dropped and the minutes are rounded down, so 90.00 gives 1 and 59.99 gives 0.
// The seconds are held in 16 bits: 70000 becomes 70000 - 65536 = 4464, and 4464 / 60 gives 74.
// Text that is no number counts as 0.
constexpr SecondsCase SECONDS_CASES[] = {
    {"      3600.00", 60}, {"   90.00", 1},  {"3600", 60}, {" 5400", 90}, {"59.99", 0},
    {"7200.5", 120},       {"70000.00", 74}, {"", 0},      {"abc", 0},
};

TEST_F(ChainTxt, SecondsLine)
{
    for (const SecondsCase& entry : SECONDS_CASES) {
        write_chain(entry.line);
        read_drop_file();
        EXPECT_EQ(door.time_left_minutes, entry.minutes) << entry.line;
    }
}

TEST_F(ChainTxt, RemoteFlagAloneDecidesLocalMode)
{
    // A remote caller on port 0 is not local here, unlike in DORINFO and DOOR.SYS files; the
    // second half turns both values round to show that a port of 1 does not make the caller remote
    // either.
    write_chain("3600.00", "1", "0");
    read_drop_file();
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.port_number, 0);

    write_chain("3600.00", "0", "1");
    read_drop_file();
    EXPECT_TRUE(door.local_mode);
}

TEST_F(ChainTxt, AnsiFlagZeroIsAscii)
{
    write_numbered_lines("chain.txt", 23, {{14, "0"}});
    read_drop_file();
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ASCII);
    EXPECT_EQ(door.sysop_first_name, "");
    EXPECT_EQ(door.sysop_last_name, "");
}

class CallinfoBbs : public ConfigTest {
protected:
    CallinfoBbs() { door.bbs_type = 9; }

    static void write_callinfo(const std::string& graphics, const std::string& remote)
    {
        write_numbered_lines("callinfo.bbs", 32,
                             {{1, "jo bloggs"},
                              {4, "20"},
                              {5, "40"},
                              {6, graphics},
                              {28, remote},
                              {29, "COM3"},
                              {31, "2400"},
                              {32, "ignored"}});
    }
};

TEST_F(CallinfoBbs, ReadsEveryField)
{
    write_callinfo("color", "Remote");
    read_drop_file();
    EXPECT_NE(screen_text().find("Opening file \"Callinfo.bbs\".\n"), std::string::npos);
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BLOGGS");
    EXPECT_EQ(door.security_level, 20);
    EXPECT_EQ(door.time_left_minutes, 40);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.port_number, 3);
    EXPECT_EQ(door.baud_rate, 2400u);
}

TEST_F(CallinfoBbs, MonoAndLocal)
{
    write_callinfo("MONO", "LOCAL");
    read_drop_file();
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ASCII);
    EXPECT_TRUE(door.local_mode);
}

}  // namespace
