// INFO.BBS, SFDOORS.DAT, JUMPER.DAT and TRIBBS.SYS read from files written
// by the tests, with every field they set.
#include <gtest/gtest.h>

#include "config/drop_file.h"
#include "tests/config/config_fixture.h"

namespace {

// Writes small drop files in four layouts and checks the fields that read_drop_file leaves in the
// global door state. Each fixture sets door.bbs_type in its constructor, which decides the file
// that is read, and has a writer that puts the varying values on their lines and fixed text on the
// others. A test writes the file first, then calls the reader, then inspects door. Some tests read
// twice, so the second read must replace what the first one left. Between them the tests pin down
// where the layouts differ: the splitting of names, the case of TRUE and what makes a caller
// local.
class InfoBbs : public ConfigTest {
protected:
    InfoBbs() { door.bbs_type = 8; }

    static void write_info(const std::string& name, const std::string& local,
                           const std::string& ansi)
    {
        write_lines("info.bbs",
                    {name, "38400", "1", "50", local, "x", "30", ansi, "last", "extra"});
    }
};

TEST_F(InfoBbs, ReadsEveryField)
{
    // The first blank ends the first name and later blanks are dropped, so "AB CD EF" gives "AB"
    // and "CDEF".
    write_info("AB CD EF", "FALSE", "TRUE");
    read_drop_file();
    EXPECT_NE(screen_text().find("Opening file \"info.bbs\"\n"), std::string::npos);
    EXPECT_EQ(door.user_first_name, "AB");
    EXPECT_EQ(door.user_last_name, "CDEF");
    EXPECT_EQ(door.baud_rate, 38400u);
    EXPECT_EQ(door.port_number, 1);
    EXPECT_EQ(door.security_level, 50);
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.time_left_minutes, 30);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
}

TEST_F(InfoBbs, LocalLineIsUpperCasedButAnsiLineIsNot)
{
    // The same word "true" on both lines shows the difference: it makes the caller local, but
    // doesn't turn ANSI on.
    write_info("Jo Bloggs", "true", "true");
    read_drop_file();
    EXPECT_TRUE(door.local_mode);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ASCII);
}

TEST_F(InfoBbs, OnlyTheFirst25CharactersOfTheName)
{
    // The name is 31 characters long. The first 25 are ten letters, the blank and fourteen more
    // letters, so the last name ends at X.
    write_info("ABCDEFGHIJ KLMNOPQRSTUVWXYZ1234", "FALSE", "TRUE");
    read_drop_file();
    EXPECT_EQ(door.user_first_name, "ABCDEFGHIJ");
    EXPECT_EQ(door.user_last_name, "KLMNOPQRSTUVWX");

    // The length 9 is given because a string built from the bare literal would end at the NUL.
    // Inside the name the NUL separates the words as a blank does.
    write_info(std::string("JO\0BLOGGS", 9), "FALSE", "TRUE");
    read_drop_file();
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BLOGGS");
}

class SfdoorsDat : public ConfigTest {
protected:
    SfdoorsDat() { door.bbs_type = 12; }

    static void write_sfdoors(const std::string& speed, const std::string& port)
    {
        write_lines("SFDOORS.DAT",
                    {"1", "jo bloggs", "x", "x", speed, port, "25", "x", "x", "true", "10"});
    }
};

TEST_F(SfdoorsDat, ReadsEveryField)
{
    write_sfdoors("2400", "2");
    read_drop_file();
    EXPECT_NE(screen_text().find("Opening \"SFDOORS.DAT\".\n"), std::string::npos);
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BLOGGS");
    EXPECT_EQ(door.baud_rate, 2400u);
    EXPECT_EQ(door.port_number, 2);
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.time_left_minutes, 25);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
    EXPECT_EQ(door.security_level, 10);
}

TEST_F(SfdoorsDat, PortDecidesLocalModeAfterTheSpeed)
{
    // Speed 0 with a port stays remote, while a speed of 2400 with port 0 is local, so the port
    // has the last word.
    write_sfdoors("0", "1");
    read_drop_file();
    EXPECT_FALSE(door.local_mode);

    write_sfdoors("2400", "0");
    read_drop_file();
    EXPECT_TRUE(door.local_mode);
}

TEST_F(SfdoorsDat, ShortFileIsLocal)
{
    // The file ends after the name, before the port and ANSI lines. The read must still finish,
    // with a local caller and plain ASCII.
    write_lines("SFDOORS.DAT", {"1", "jo"});
    read_drop_file();
    EXPECT_TRUE(door.local_mode);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ASCII);
}

class JumperDat : public ConfigTest {
protected:
    JumperDat() { door.bbs_type = 13; }

    // Seven of the 17 lines are set by number. First and last name have lines of their own, 5 and
    // 6, so the blank in "van Bloggs" survives, unlike in INFO.BBS.
    static void write_jumper(const std::string& port, const std::string& speed,
                             const std::string& flag_15, const std::string& flag_16)
    {
        write_numbered_lines("JUMPER.DAT", 17,
                             {{5, "Jo"},
                              {6, "van Bloggs"},
                              {8, "33"},
                              {9, port},
                              {10, speed},
                              {15, flag_15},
                              {16, flag_16}});
    }
};

TEST_F(JumperDat, ReadsEveryField)
{
    // Both values are set to the opposite of what is expected, to prove that the read itself
    // resets the security level to 0 and clears local mode.
    door.security_level = 77;
    door.local_mode = true;
    write_jumper("1", "9600", "FALSE", "TRUE");
    read_drop_file();
    EXPECT_NE(screen_text().find("Opening JUMPER.DAT\n"), std::string::npos);
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "VAN BLOGGS");
    EXPECT_EQ(door.time_left_minutes, 33);
    EXPECT_EQ(door.port_number, 1);
    EXPECT_EQ(door.baud_rate, 9600u);
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.security_level, 0);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
}

TEST_F(JumperDat, PortOrSpeedZeroIsLocal)
{
    // Either zero is enough here, whereas SFDOORS.DAT looks at the port alone.
    write_jumper("0", "9600", "", "");
    read_drop_file();
    EXPECT_TRUE(door.local_mode);

    write_jumper("1", "0", "", "");
    read_drop_file();
    EXPECT_TRUE(door.local_mode);
}

struct JumperGraphicsCase {
    const char* flag_15;
    const char* flag_16;
    GraphicsMode mode;
};

constexpr JumperGraphicsCase JUMPER_GRAPHICS_CASES[] = {
    {"TRUE", "FALSE", GRAPHICS_IBM},   {"TRUE", "TRUE", GRAPHICS_ANSI},
    {"FALSE", "TRUE", GRAPHICS_ANSI},  {"FALSE", "FALSE", GRAPHICS_ASCII},
    {"TRUE", "false", GRAPHICS_ASCII}, {"true", "FALSE", GRAPHICS_ASCII},
    {"TRUE", "", GRAPHICS_ASCII},
};

TEST_F(JumperDat, GraphicsFlags)
{
    for (const JumperGraphicsCase& entry : JUMPER_GRAPHICS_CASES) {
        write_jumper("1", "9600", entry.flag_15, entry.flag_16);
        read_drop_file();
        EXPECT_EQ(door.graphics_mode, entry.mode) << entry.flag_15 << ' ' << entry.flag_16;
    }
}

class TribbsSys : public ConfigTest {
protected:
    TribbsSys() { door.bbs_type = 14; }

    static void write_tribbs(const std::string& node, const std::string& locked_rate)
    {
        write_lines("TRIBBS.SYS", {"1", "jo bloggs", "x", "x", "x", "Y", "44", "x", "x", "x", node,
                                   "2", "14400", locked_rate, "extra"});
    }
};

TEST_F(TribbsSys, ReadsEveryField)
{
    door.locked_baud = 2400;  // from LOCKBAUD, replaced by the file
    door.security_level = 5;
    write_tribbs("3", "38400");
    read_drop_file();
    EXPECT_NE(screen_text().find("Opening TRIBBS.SYS\n"), std::string::npos);
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BLOGGS");
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
    EXPECT_EQ(door.time_left_minutes, 44);
    EXPECT_EQ(door.node_number, 3);
    EXPECT_EQ(door.port_number, 2);
    // The locked rate wins over the 14400 on the line before it, so both speeds end up equal.
    EXPECT_EQ(door.baud_rate, 38400u);
    EXPECT_EQ(door.locked_baud, 38400u);
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.security_level, 0);
}

TEST_F(TribbsSys, NodeZeroBecomesOneAndLockedRateZeroIsLocal)
{
    // A locked rate of 0 makes the caller local with speed 0, even though the file still names
    // port 2 and 14400.
    write_tribbs("0", "0");
    read_drop_file();
    EXPECT_EQ(door.node_number, 1);
    EXPECT_EQ(door.locked_baud, 0u);
    EXPECT_EQ(door.baud_rate, 0u);
    EXPECT_TRUE(door.local_mode);
}

TEST_F(TribbsSys, AnsiLineIsComparedExactly)
{
    write_lines("TRIBBS.SYS", {"1", "jo", "", "", "", "y"});
    read_drop_file();
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ASCII);
}

}  // namespace
