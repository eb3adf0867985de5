// A caller writes on the wall and reads it back: the five files the door
// writes, byte for byte, and the colours the caller's terminal shows. Two
// doors in one node directory with overlapping dialogues: the last-line
// pair holds the later dialogue's lines only. A pasted flood stops at the
// visit's limit of lines; the door rotates the wall after the dialogue.
#include <filesystem>
#include <functional>

#include "tests/e2e/door_node.h"
#include "tests/hosts/add_line_run.h"

namespace {

constexpr std::string_view CODED_LINE = "`4Red `$yellow and `%white";
constexpr std::string_view PLAIN_LINE = "Red yellow and white";
constexpr std::string_view ANSI_LINE = "\x1b[0;31mRed \x1b[1;33myellow and \x1b[1;37mwhite";

constexpr int RED = 4;
constexpr int LIGHT_GREEN = 10;
constexpr int YELLOW = 14;
constexpr int WHITE = 15;

// The colours of the three coloured words of PLAIN_LINE, and of the line
// written before, wherever they stand on a screen.
void expect_line_colours(const std::vector<std::string>& lines,
                         const std::function<CellColour(int, int)>& colour_at,
                         bool with_earlier_line)
{
    ScreenPlace line = find_on_screen(lines, PLAIN_LINE);
    ASSERT_NE(line.row, 0);
    EXPECT_EQ(colour_at(line.column, line.row).fore, RED);
    EXPECT_EQ(colour_at(line.column + 4, line.row).fore, YELLOW);   // "yellow"
    EXPECT_EQ(colour_at(line.column + 15, line.row).fore, WHITE);   // "white"
    if (with_earlier_line) {
        ScreenPlace earlier = find_on_screen(lines, EARLIER_PLAIN_LINE);
        ASSERT_NE(earlier.row, 0);
        EXPECT_EQ(colour_at(earlier.column, earlier.row).fore, LIGHT_GREEN);
    }
}

class WallRun : public DoorNode {};

TEST_F(WallRun, AddedLineReachesAllFiveFilesAndReadsBackInColour)
{
    start_caller_at_menu();
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text("Enter your line")) << screens(*sysop, caller);
    caller.send(std::string(CODED_LINE) + "\r");
    ASSERT_TRUE(caller.wait_for_text("Is this Okay? Yes/No/Abort")) << screens(*sysop, caller);
    expect_line_colours(caller.screen_lines(),
                        [&](int column, int row) { return caller.cell_colour(column, row); },
                        false);
    caller.send("Y");
    ASSERT_TRUE(caller.wait_for_text("Add Another Line? Y/N")) << screens(*sysop, caller);
    caller.send("N");
    caller.send("R");
    ASSERT_TRUE(caller.wait_for_text("Press any Key to Continue")) << screens(*sysop, caller);
    ASSERT_TRUE(sysop->wait_for_text("Press any Key to Continue")) << screens(*sysop, caller);

    expect_line_colours(caller.screen_lines(),
                        [&](int column, int row) { return caller.cell_colour(column, row); },
                        true);
    expect_line_colours(sysop->screen_lines(),
                        [&](int column, int row) { return sysop->cell_colour(column, row); },
                        true);
    caller.send(" ");
    caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, caller);

    EXPECT_EQ(node_file(ANSI_WALL), dos_lines({EARLIER_ANSI_LINE, ANSI_LINE}));
    EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, PLAIN_LINE}));
    EXPECT_EQ(node_file(ANSI_LAST_LINE), dos_lines({ANSI_LINE}));
    EXPECT_EQ(node_file(ASCII_LAST_LINE), dos_lines({PLAIN_LINE}));
    EXPECT_EQ(node_file(LOG_FILE), dos_lines({EARLIER_LOG_LINE, "JOHN DOE : Red yellow and white"}));
}

// A drop file's name with control bytes: the log gets the name without
// them, as a typed line cannot carry them either.
TEST_F(WallRun, CallersNameGoesIntoTheLogWithoutControlBytes)
{
    write_control_file("DOORSYS");
    write_drop_file(door_sys("Fu\x02zz Ca\x1b[2Jller", 60));
    start_door();
    ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << screens(*sysop, caller);
    add_line_and_quit(caller, "hello", "hello");
    EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    EXPECT_EQ(node_file(LOG_FILE), dos_lines({EARLIER_LOG_LINE, "FUZZ CA[2JLLER : hello"}));
}

// One line in an open dialogue: "A" at the menu or "Y" for another, the
// line, Enter and Y; back once the door asks for another line. The echo of
// the unique line shows that the input screen is new.
void add_line_in_dialogue(CallerLine& caller, std::string_view start_key, std::string_view line)
{
    caller.send(start_key);
    caller.send(line);
    ASSERT_TRUE(caller.wait_for_text(line)) << caller.screen_text();
    caller.send("\r");
    ASSERT_TRUE(caller.wait_for_text("Is this Okay?")) << caller.screen_text();
    caller.send("Y");
    ASSERT_TRUE(caller.wait_for_text("Add Another Line?")) << caller.screen_text();
}

TEST_F(WallRun, PastedFloodStopsAtTheVisitsLimit)
{
    start_caller_at_menu("MAXLINES 3\r\n");
    std::string paste = "A";
    for (int n = 1; n <= 20; ++n)
        paste += "flood " + std::to_string(n) + "\rYY";
    caller.send(paste);
    ASSERT_TRUE(caller.wait_for_text("3 is the most one visit may add.")) << screens(*sysop, caller);
    ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY)) << screens(*sysop, caller);
    caller.send("Q");
    ASSERT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    EXPECT_EQ(node_file(ASCII_WALL),
              std::string(EARLIER_PLAIN_LINE) + "\r\nflood 1\r\nflood 2\r\nflood 3\r\n");
    EXPECT_EQ(node_file(ASCII_LAST_LINE), "flood 1\r\nflood 2\r\nflood 3\r\n");
}

TEST_F(WallRun, RotationWaitsForTheDialoguesEnd)
{
    start_caller_at_menu("ROTATE 1\r\n");
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text("Enter your line")) << screens(*sysop, caller);
    caller.send("first\rY");
    ASSERT_TRUE(caller.wait_for_text("Add Another Line?")) << screens(*sysop, caller);
    // Past the count already, but the caller is still adding lines.
    EXPECT_EQ(node_file(ASCII_WALL), std::string(EARLIER_PLAIN_LINE) + "\r\nfirst\r\n");
    caller.send("Y");
    ASSERT_TRUE(caller.wait_for_text("Enter your line")) << screens(*sysop, caller);
    caller.send("second\rY");
    ASSERT_TRUE(caller.wait_for_text("Add Another Line?")) << screens(*sysop, caller);
    caller.send("N");
    ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY)) << screens(*sysop, caller);
    caller.send("Q");
    ASSERT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    EXPECT_EQ(node_file(ASCII_WALL), "");
    EXPECT_EQ(node_file(ANSI_WALL), "");
    const std::string old_wall_before = dos_lines({"A line from last year's wall"});
    EXPECT_EQ(node_file(ASCII_OLD_WALL),
              old_wall_before + dos_lines({EARLIER_PLAIN_LINE, "first", "second"}));
    EXPECT_EQ(node_file(ASCII_LAST_LINE), "first\r\nsecond\r\n");
    EXPECT_NE(node_file(LOG_FILE).find("SYSOP ROTATED : 3 lines moved to the old wall, 0 kept\r\n"),
              std::string::npos);
}

class OverlappingDialogues : public DoorNode {};

// Node 1 accepts a1, node 2 starts and accepts b1, node 1 accepts a2, node 2
// accepts b2.
TEST_F(OverlappingDialogues, LastLinePairHoldsTheLaterDialoguesLinesOnly)
{
    start_caller_at_menu();
    CallerLine second_caller;
    std::string second_drop = node.file_path("bbs2");
    std::filesystem::create_directory(second_drop);
    write_file(node_path("RUX2.CTL"),
               dos_lines({"BBSTYPE DOORSYS", "DEVICE1 " + second_caller.device()}));
    write_file(second_drop + "/DOOR.SYS", door_sys("Jane Roe", 60).contents);
    PtyTerminal second_sysop(ruxslab_binary(), {"/P" + second_drop, "/M2", "/N2"}, node.path());
    ASSERT_TRUE(second_caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT))
        << second_sysop.screen_text();

    add_line_in_dialogue(caller, "A", "Line a1 of node one");
    add_line_in_dialogue(second_caller, "A", "Line b1 of node two");
    add_line_in_dialogue(caller, "Y", "Line a2 of node one");
    add_line_in_dialogue(second_caller, "Y", "Line b2 of node two");
    caller.send("NQ");
    second_caller.send("NQ");
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    EXPECT_EQ(second_sysop.wait_for_exit(), 0) << second_sysop.screen_text();

    EXPECT_EQ(node_file(ASCII_LAST_LINE),
              dos_lines({"Line b1 of node two", "Line b2 of node two"}));
    std::string ansi_last_line = node_file(ANSI_LAST_LINE);
    EXPECT_NE(ansi_last_line.find("Line b1 of node two\r\n"), std::string::npos) << ansi_last_line;
    EXPECT_NE(ansi_last_line.find("Line b2 of node two\r\n"), std::string::npos) << ansi_last_line;
    EXPECT_EQ(ansi_last_line.find("node one"), std::string::npos) << ansi_last_line;
    EXPECT_EQ(node_file(ASCII_WALL),
              dos_lines({EARLIER_PLAIN_LINE, "Line a1 of node one", "Line b1 of node two",
                         "Line a2 of node one", "Line b2 of node two"}));
    EXPECT_EQ(node_file(LOG_FILE),
              dos_lines({EARLIER_LOG_LINE, "JOHN DOE : Line a1 of node one",
                         "JANE ROE : Line b1 of node two", "JOHN DOE : Line a2 of node one",
                         "JANE ROE : Line b2 of node two"}));
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(node.path()))
        entries.push_back(entry.path().filename().string());
    for (const std::string& name : entries)
        EXPECT_FALSE(name.ends_with(".new")) << name;
}

}  // namespace
