// Tests of the path list file and the add-line dialogue on real files in a
// temporary node directory: what each of the five files holds afterwards, the
// dialogue's screen, and the run-time error of a missing wall.
#include "door/wall.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "door/main_flow.h"
#include "doorcore/door_state.h"
#include "exitlog/exit_report.h"
#include "platform/process/process.h"
#include "tests/door/door_test_support.h"

namespace {

using door_test::trimmed;

// Checks the add-line dialogue by giving a temporary node five files with known contents, typing
// keys ahead, and comparing all five afterwards. Accepted lines are appended to both walls and the
// log, while the two last-line files are replaced by the lines of the latest dialogue. Failing
// runs go through run_program, which hands back the exit code, and are judged by that code, the
// error log and the untouched files. A second fixture checks how the path list fills the global
// wall_paths, which both fixtures clear after each test.
constexpr const char* OLD_ANSI_WALL = "\x1b[1;33mold line\r\n";
constexpr const char* OLD_ASCII_WALL = "old line\r\n";
constexpr const char* OLD_LOG = "X Y : old line\r\n";
// Differs from every line the tests type, so a last-line file that was rewritten can be told from
// one left alone.
constexpr const char* STALE_LAST_LINE = "stale\r\n";

// A node whose five wall files already hold a line each.
class AddLines : public door_test::DoorTest {
protected:
    void SetUp() override
    {
        DoorTest::SetUp();
        make_node_file("WALL.ANS", OLD_ANSI_WALL);
        make_node_file("WALL.ASC", OLD_ASCII_WALL);
        make_node_file("WALL.LOG", OLD_LOG);
        make_node_file("LAST.ANS", STALE_LAST_LINE);
        make_node_file("LAST.ASC", STALE_LAST_LINE);
        wall_paths = {"", "WALL.LOG", "WALL.ANS", "WALL.ASC", "LAST.ANS", "LAST.ASC", "OLD.ANS", "OLD.ASC", {}, 0};
        caller_full_name = "A B";
    }
    void TearDown() override
    {
        stop_local_door();
        // The base class does not reset the paths or the caller's name, so they would leak into
        // the next test.
        wall_paths = {};
        caller_full_name.clear();
        DoorTest::TearDown();
    }

    // Runs the dialogue in a local door with the keys typed ahead.
    void add_with_keys(std::string_view keys)
    {
        // Starts a console each time, so a test with a second dialogue must call stop_local_door
        // in between.
        start_local_door();
        console_push_keys(keys);
        add_lines();
        // A key left over means the dialogue ended earlier than the script assumes.
        EXPECT_FALSE(console_key_waiting()) << "keys left over";
    }

    // The walls and the log are compared as old contents plus new lines, the last-line files as a
    // whole. Empty last-line arguments therefore mean emptied files, not unchanged ones.
    void expect_files(const std::string& ansi_lines, const std::string& ascii_lines, const std::string& log_lines,
                      const std::string& ansi_last, const std::string& ascii_last)
    {
        EXPECT_EQ(node_file("WALL.ANS"), OLD_ANSI_WALL + ansi_lines);
        EXPECT_EQ(node_file("WALL.ASC"), OLD_ASCII_WALL + ascii_lines);
        EXPECT_EQ(node_file("WALL.LOG"), OLD_LOG + log_lines);
        EXPECT_EQ(node_file("LAST.ANS"), ansi_last);
        EXPECT_EQ(node_file("LAST.ASC"), ascii_last);
    }
};

TEST_F(AddLines, OneAcceptedLineGoesIntoEachOfTheFiveFiles)
{
    // "`4" and "`$" become sequences in the ANSI files and vanish from the ASCII files and the
    // log. With one accepted line, the last-line files equal what was added to the walls.
    add_with_keys("Hi `4red `$and yellow\rYN");
    const std::string coded = "Hi \x1b[0;31mred \x1b[1;33mand yellow\r\n";
    const std::string plain = "Hi red and yellow\r\n";
    expect_files(coded, plain, "A B : " + plain, coded, plain);
}

TEST_F(AddLines, AnswerNoAsksForTheLineAgain)
{
    // N in either case discards the line and asks again, so only "third" reaches the files, and
    // the log has a single entry.
    add_with_keys("first\rNsecond\rnthird\ryN");
    expect_files("third\r\n", "third\r\n", "A B : third\r\n", "third\r\n", "third\r\n");
}

TEST_F(AddLines, AbortOnTheFirstLineEmptiesOnlyTheLastLineFiles)
{
    // The stale last lines are gone although nothing was accepted: they describe the latest
    // dialogue, even one that added nothing.
    add_with_keys("never mind\rA");
    expect_files("", "", "", "", "");
}

TEST_F(AddLines, AbortAfterAcceptedLinesKeepsThem)
{
    // The "x" answers "Add Another Line?" and counts as yes; the next line is "two", not "xtwo".
    // The final "a" drops only "three".
    add_with_keys("one\rYxtwo\ryYthree\ra");
    const std::string lines = "one\r\ntwo\r\n";
    expect_files(lines, lines, "A B : one\r\nA B : two\r\n", lines, lines);
}

TEST_F(AddLines, EmptyLineAccepted)
{
    // Enter alone is a valid line: the walls gain a bare line end, and the log has the name with
    // nothing after it.
    add_with_keys("\rYn");
    expect_files("\r\n", "\r\n", "A B : \r\n", "\r\n", "\r\n");
}

TEST_F(AddLines, DialogueScreen)
{
    // Row 7 shows the line as typed, code included; row 9 shows it again with the code carried
    // out.
    add_with_keys("text `2here\rYN");
    const door_test::Screen rows = door_test::screen_rows();
    const std::string expected[] = {
        "",
        "",
        "",
        "",
        "         Enter your line",
        "",
        "   text `2here",
        "",
        "text here",
        "         Is this Okay? Yes/No/Abort",
        "",
        "",
        "    Add Another Line? Y/N",
    };
    for (std::size_t row = 0; row < std::size(expected); ++row) {
        EXPECT_EQ(trimmed(rows[row]), expected[row]) << "row " << row + 1;
    }
    // Column 6 of row 9 is the "h" of "here", the first character after "`2".
    EXPECT_EQ(console_screen().at(6, 9).attribute & 0x0F, 2);
}

TEST_F(AddLines, VisitLimitEndsTheDialogueAndKeepsTheNextOneShut)
{
    const std::string notice = "    No more lines this visit: 2 is the most one visit may add.";
    door.lines_per_visit = 2;
    // The second line reaches the limit: no question, the notice; the keys
    // typed ahead of it are dropped.
    add_with_keys("one\rYYtwo\rYthree\rY");
    // Row 13 is where "Add Another Line?" would stand. The unused "three", Enter and Y must be
    // gone from the queue too, or add_with_keys would report keys left over.
    EXPECT_EQ(trimmed(console_row_text(13)), notice);
    const std::string lines = "one\r\ntwo\r\n";
    expect_files(lines, lines, "A B : one\r\nA B : two\r\n", lines, lines);
    // At the limit, the next dialogue shows only the notice; the pair stays.
    stop_local_door();
    // With no keys typed, a dialogue that kept waiting for one would run into the fixture's
    // dry-wait limit and throw.
    add_with_keys("");
    // Leaves out the four leading blanks, so only the wording counts.
    EXPECT_TRUE(door_test::screen_shows(notice.substr(4)));
    EXPECT_FALSE(door_test::screen_shows("Enter your line"));
    // Unlike an abort on the first line, a refused dialogue does not empty the last-line files.
    expect_files(lines, lines, "A B : one\r\nA B : two\r\n", lines, lines);
}

TEST_F(AddLines, VisitLimitCountsEveryDialogueOfTheVisit)
{
    // One line in the first dialogue and two in the second make three, so the count has to survive
    // from one add_lines call to the next.
    door.lines_per_visit = 3;
    add_with_keys("one\rYN");
    stop_local_door();
    add_with_keys("two\rYYthree\rY");
    const std::string lines = "one\r\ntwo\r\nthree\r\n";
    // The walls hold all three lines, the last-line files only the two of the second dialogue.
    expect_files(lines, lines, "A B : one\r\nA B : two\r\nA B : three\r\n",
                 "two\r\nthree\r\n", "two\r\nthree\r\n");
}

TEST_F(AddLines, MissingAnsiWallEndsWithRuntimeErrorTwoAndLosesNothing)
{
    std::remove(directory.file_path("WALL.ANS").c_str());
    char program[] = "ruxslab";
    char* argv[] = {program, nullptr};
    // The fixture's own console is not started here, so the body sets the door's local mode and
    // times itself, and TearDown has no console to stop.
    const int code = run_program(1, argv, [] {
        install_exit_report();
        door.local_mode = true;
        door.time_left_minutes = 60;
        door.start_hour = 12;
        add_lines();
    });
    // 2 is the DOS error number for "File not found", the text expected in the log below.
    EXPECT_EQ(code, 2);
    const std::string error_log = node_file("ERROR.LOG");
    EXPECT_NE(error_log.find("\r\nExitcode = 2\r\n"), std::string::npos) << error_log;
    EXPECT_NE(error_log.find("\r\nDOS ERROR      :File not found\r\n"), std::string::npos) << error_log;
    // The missing ANSI wall stops the dialogue before any of the other four files changes; even
    // the last-line files keep their stale text.
    EXPECT_EQ(node_file("WALL.ASC"), OLD_ASCII_WALL);
    EXPECT_EQ(node_file("WALL.LOG"), OLD_LOG);
    EXPECT_EQ(node_file("LAST.ANS"), STALE_LAST_LINE);
    EXPECT_EQ(node_file("LAST.ASC"), STALE_LAST_LINE);
}

// A path list without the line of a file the dialogue opens: the report
// names the line and the path list file, as it names a missing file.
TEST_F(AddLines, PathListLineThatNamesNoFileIsNamedInTheReport)
{
    // The report gives the resolved path, which can differ from the temporary directory's own name
    // when a symbolic link is involved.
    const std::string path_list = std::filesystem::canonical(directory.path()).string() + "/RUXSLAB.DAT";
    const struct {
        const char* contents;
        std::string line;
    } cases[] = {
        {"\r\nWALL.LOG\r\nWALL.ANS\r\n",
         "ruxslab: line 4 (the ASCII wall) of " + path_list + " is missing: the file has 3 lines"},
        {"\r\nWALL.LOG\r\nWA\x1b[2JLL.ANS\r\nWALL.ASC\r\nLAST.ANS\r\nLAST.ASC\r\nO\r\nO\r\n",
         "ruxslab: line 3 (the ANSI wall) of " + path_list + " holds control bytes, not a file name"},
    };
    for (const auto& failing : cases) {
        make_node_file("RUXSLAB.DAT", failing.contents);
        // Without this, the second case could find its expected text in the report of the first.
        std::remove(directory.file_path("ERROR.LOG").c_str());
        char program[] = "ruxslab";
        char* argv[] = {program, nullptr};
        testing::internal::CaptureStderr();
        const int code = run_program(1, argv, [] {
            install_exit_report();
            // Replaces the paths set in SetUp with those of this case's list.
            read_path_list();
            door.local_mode = true;
            door.time_left_minutes = 60;
            door.start_hour = 12;
            add_lines();
        });
        // Compared as a whole: the line appears once and nothing else goes to standard error.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), failing.line + "\n");
        EXPECT_EQ(code, 2);
        const std::string error_log = node_file("ERROR.LOG");
        EXPECT_NE(error_log.find("\r\nDOS ERROR      :File not found\r\n"), std::string::npos)
            << error_log;
        EXPECT_NE(error_log.find("\r\n" + failing.line + "\r\n---"), std::string::npos) << error_log;
        EXPECT_EQ(node_file("WALL.ASC"), OLD_ASCII_WALL);
    }
}

class PathList : public door_test::DoorTest {
protected:
    void TearDown() override
    {
        wall_paths = {};
        DoorTest::TearDown();
    }
};

TEST_F(PathList, EightLinesInTheirOrder)
{
    // The name is in small letters here and in capitals in the next test; both are found. The
    // ninth line is ignored, and the first keeps its closing backslash.
    make_node_file("ruxslab.dat", "C:\\DOORS\\RUX\\\r\nlog\r\nansi wall\r\nascii wall\r\nansi last\r\n"
                                  "ascii last\r\nansi old\r\nascii old\r\nninth line\r\n");
    read_path_list();
    EXPECT_EQ(wall_paths.door_directory, "C:\\DOORS\\RUX\\");
    EXPECT_EQ(wall_paths.log_file, "log");
    EXPECT_EQ(wall_paths.ansi_wall, "ansi wall");
    EXPECT_EQ(wall_paths.ascii_wall, "ascii wall");
    EXPECT_EQ(wall_paths.ansi_last_line, "ansi last");
    EXPECT_EQ(wall_paths.ascii_last_line, "ascii last");
    EXPECT_EQ(wall_paths.ansi_old_wall, "ansi old");
    EXPECT_EQ(wall_paths.ascii_old_wall, "ascii old");
}

TEST_F(PathList, MissingLinesReadAsEmpty)
{
    // A short list is no error while it is read. The fields without a line stay empty, and the
    // failure comes only when the dialogue needs such a file.
    make_node_file("RUXSLAB.DAT", "dir/\r\nlog\r\n");
    read_path_list();
    EXPECT_EQ(wall_paths.log_file, "log");
    EXPECT_EQ(wall_paths.ansi_wall, "");
    EXPECT_EQ(wall_paths.ascii_old_wall, "");
}

TEST_F(PathList, MissingFileEndsTheRunWithALocalNotice)
{
    char program[] = "ruxslab";
    char* argv[] = {program, nullptr};
    bool notice_shown = false;
    const int code = run_program(1, argv, [&] {
        // The screen is examined from an exit handler because read_path_list ends the run and
        // control never comes back to the body.
        install_exit_handler([&] { notice_shown = door_test::screen_shows("RUXSLAB.DAT not present"); });
        read_path_list();
        ADD_FAILURE() << "read_path_list returned";
    });
    // A missing path list ends the run with code 0, whereas a missing wall gives 2.
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(notice_shown);
}

}  // namespace
