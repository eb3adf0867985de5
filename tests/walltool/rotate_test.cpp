// "rotate": the wall's older lines moved to the end of the old wall, both
// forms in step, the newest lines kept, one log line; a reader that has the
// wall open goes on reading the copy it opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/walltool/wall_node.h"
#include "walltool/subcommands.h"

namespace {

// Runs the rotate subcommand in-process on a node directory and compares whole files afterwards.
// The table-driven test lays down both walls, both old walls and an empty log, runs the subcommand
// and checks these five files byte for byte. The other test starts without old walls and holds a
// descriptor opened before the rotation. The words go to the subcommand as given, without the
// "--output OUT" that run_tool appends.
class Rotate : public WallNode {
protected:
    int run_rotate(const std::vector<std::string>& words)
    {
        return find_subcommand("rotate")->run(words);
    }
};

struct RotateCase {
    const char* name;
    std::vector<std::string> words;
    std::string ansi_wall, ascii_wall, old_ansi_wall, old_ascii_wall;  // before
    std::string kept_ansi, kept_ascii, moved_ansi, moved_ascii;        // after
    // Empty where the run must log nothing, as when 5 lines are to be kept of a wall of 2.
    std::string log;
};

const std::string RED = "\x1b[0;31m";

TEST_F(Rotate, OlderLinesGoToTheOldWallsInStep)
{
    // In the seeded-art case the walls differ in length: with 1 line kept, the ANSI wall of 3
    // gives up 2 and the ASCII wall of 2 gives up 1. The 1 in the expected log line is the ASCII
    // wall's count.
    const RotateCase cases[] = {
        {"keep two of four, after the old wall's lines",
         {"--keep", "2"},
         RED + "a\r\n" + RED + "b\r\n" + RED + "c\r\n" + RED + "d\r\n", "a\r\nb\r\nc\r\nd\r\n",
         "old\r\n", "old\r\n",
         RED + "c\r\n" + RED + "d\r\n", "c\r\nd\r\n", "old\r\n" + RED + "a\r\n" + RED + "b\r\n",
         "old\r\na\r\nb\r\n", "SYSOP ROTATED : 2 lines moved to the old wall, 2 kept\r\n"},
        {"the whole wall without --keep; a Ctrl-Z ending the old wall is cut", {},
         "a\r\nb\r\n", "a\r\nb\r\n", "old\r\n\x1a", "old\r\n\x1a",
         "", "", "old\r\na\r\nb\r\n", "old\r\na\r\nb\r\n",
         "SYSOP ROTATED : 2 lines moved to the old wall, 0 kept\r\n"},
        {"seeded art at the ANSI wall's start: each keeps its newest lines",
         {"--keep", "1"},
         "\x1b[2J art\r\n" + RED + "a\r\n" + RED + "b\r\n", "a\r\nb\r\n", "", "",
         RED + "b\r\n", "b\r\n", "\x1b[2J art\r\n" + RED + "a\r\n", "a\r\n",
         "SYSOP ROTATED : 1 lines moved to the old wall, 1 kept\r\n"},
        {"a wall no longer than the lines kept stays as it is", {"--keep", "5"},
         "a\r\nb\r\n", "a\r\nb\r\n", "old\r\n", "old\r\n",
         "a\r\nb\r\n", "a\r\nb\r\n", "old\r\n", "old\r\n", ""},
    };
    for (const RotateCase& test_case : cases) {
        write_walls(test_case.ansi_wall, test_case.ascii_wall);
        write_file("OLDGRAF.ANS", test_case.old_ansi_wall);
        write_file("OLDGRAF.ASC", test_case.old_ascii_wall);
        // The log is compared whole, so a line left by the round before would fail the last case,
        // which expects none.
        write_file("RUXSLAB.LOG", "");
        ASSERT_EQ(run_rotate(test_case.words), 0) << test_case.name;
        EXPECT_EQ(read_file("GRAFITTI.ANS"), test_case.kept_ansi) << test_case.name;
        EXPECT_EQ(read_file("GRAFITTI.ASC"), test_case.kept_ascii) << test_case.name;
        EXPECT_EQ(read_file("OLDGRAF.ANS"), test_case.moved_ansi) << test_case.name;
        EXPECT_EQ(read_file("OLDGRAF.ASC"), test_case.moved_ascii) << test_case.name;
        EXPECT_EQ(read_file("RUXSLAB.LOG"), test_case.log) << test_case.name;
    }
}

TEST_F(Rotate, MissingOldWallsAreCreatedAndAnOpenWallKeepsItsCopy)
{
    write_walls("a\r\nb\r\n", "a\r\nb\r\n");
    // Opened before the rotation: all 6 bytes must still come through this descriptor, where a
    // wall shortened in place would give only the 3 of "b\r\n".
    const int reader = open("GRAFITTI.ASC", O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(run_rotate({"--keep", "1"}), 0);
    char bytes[16] = {};
    EXPECT_EQ(read(reader, bytes, sizeof bytes), 6);
    EXPECT_EQ(std::string(bytes), "a\r\nb\r\n");
    close(reader);
    EXPECT_EQ(read_file("OLDGRAF.ASC"), "a\r\n");
    EXPECT_EQ(read_file("OLDGRAF.ANS"), "a\r\n");
    EXPECT_EQ(read_file("GRAFITTI.ASC"), "b\r\n");
}

}  // namespace
