// The path editor: what it shows for each entry and the path list file it
// writes back.
#include <string>

#include "tests/setup/setup_run.h"

namespace {

// Text area of the editor: rows 6 to 21, columns 13 to 66. Each entry takes
// five rows: heading, current value, prompt, answer, empty line.
constexpr int EDITOR_LEFT = 13;
constexpr int EDITOR_TOP = 6;
constexpr int EDITOR_WIDTH = 54;
// The 16 rows hold three whole entries, with headings at rows 6, 11 and 16; a fourth would run
// past row 21.
constexpr int ROWS_PER_ENTRY = 5;

// One Enter for each of the eight entries. With braces instead of parentheses this would be a
// string of two characters.
const std::string ENTER_AT_EVERY_PATH(8, '\r');

class PathEditor : public SetupRun {
protected:
    // Runs Install once with the answers typed at the prompts, then quits.
    int install(const std::string& answers) { return run({{"i" + answers + "q", {}}}); }

    // The only file of the directory.
    std::string only_file_name() const
    {
        // Each name is followed by a space, so one file gives "RUXSLAB.DAT " and a second file
        // left behind makes the result longer, in whatever order they are listed.
        std::string names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            names += entry.path().filename().string() + " ";
        return names;
    }
};

TEST_F(PathEditor, EnterAtEveryPromptWritesTheSameFileBack)
{
    write_file("RUXSLAB.DAT", SAMPLE_PATH_LIST);
    EXPECT_EQ(install(ENTER_AT_EVERY_PATH), 0);
    EXPECT_EQ(read_file("RUXSLAB.DAT"), SAMPLE_PATH_LIST);
    EXPECT_EQ(only_file_name(), "RUXSLAB.DAT ");
}

TEST_F(PathEditor, ShowsHeadingCurrentValueAndPromptInTheirColours)
{
    write_file("RUXSLAB.DAT", SAMPLE_PATH_LIST);
    ScreenModel first;
    // A step's look runs before its own keys are typed, so this is the screen at the first prompt,
    // after "i" and before the first Enter. It is copied because the console changes as the run
    // goes on.
    EXPECT_EQ(run({{"i", {}}, {ENTER_AT_EVERY_PATH + "q", [&] { first = console_screen(); }}}),
              0);
    expect_text(first, EDITOR_LEFT, EDITOR_TOP, "Current Path to Rux-Slab");
    expect_text(first, EDITOR_LEFT, EDITOR_TOP + 1, "C:\\RUX\\");
    expect_text(first, EDITOR_LEFT, EDITOR_TOP + 2,
                "Enter New Path - With Trailing '/' (ENTER = KEEP)");
    EXPECT_EQ(screen_attribute(first, EDITOR_LEFT, EDITOR_TOP), YELLOW_ON_BLUE);
    EXPECT_EQ(screen_attribute(first, EDITOR_LEFT, EDITOR_TOP + 1), WHITE_ON_BLUE);
    EXPECT_EQ(screen_attribute(first, EDITOR_LEFT, EDITOR_TOP + 2), LIGHT_GREEN_ON_BLUE);
    EXPECT_EQ(first.cursor_row, EDITOR_TOP + 3);
    EXPECT_EQ(first.cursor_column, EDITOR_LEFT);
}

TEST_F(PathEditor, CodedValueShowsItsColourAndIsStoredUnchanged)
{
    // The sample's first line is seven characters and a line end, so substr(9) drops it and the
    // coded line takes its place.
    const std::string coded_list = "C:\\`4RUX\\\r\n" + std::string(SAMPLE_PATH_LIST).substr(9);
    write_file("RUXSLAB.DAT", coded_list);
    ScreenModel first;
    EXPECT_EQ(run({{"i", {}}, {ENTER_AT_EVERY_PATH + "q", [&] { first = console_screen(); }}}),
              0);
    // The two characters of the colour code take up no cells. Column 15, the backslash before the
    // code, is still white; column 16, the "R", is red.
    expect_text(first, EDITOR_LEFT, EDITOR_TOP + 1, "C:\\RUX\\ ");
    EXPECT_EQ(screen_attribute(first, EDITOR_LEFT + 2, EDITOR_TOP + 1), WHITE_ON_BLUE);
    EXPECT_EQ(screen_attribute(first, EDITOR_LEFT + 3, EDITOR_TOP + 1), RED_ON_BLUE);
    EXPECT_EQ(read_file("RUXSLAB.DAT"), coded_list);
}

TEST_F(PathEditor, AnswersAreStoredAsTypedAndShownAsCurrentByTheNextInstall)
{
    write_file("RUXSLAB.DAT", SAMPLE_PATH_LIST);
    // A lone "-" empties the old ANSI wall's entry.
    const std::string answers =
        "d:\\door\r  spaced log  \r" + std::string(4, '\r') + "-\rold.asc\r";
    const std::string expected =
        "d:\\door\r\n  spaced log  \r\nC:\\RUX\\WALL.ANS\r\nC:\\RUX\\WALL.ASC\r\n"
        "C:\\RUX\\LAST.ANS\r\nC:\\RUX\\LAST.ASC\r\n\r\nold.asc\r\n";
    ScreenModel echo;
    ScreenModel second_install;
    // The first answer is a step of its own, so the next look finds it still on its answer row.
    // With its Enter it is eight characters, hence substr(8) for the rest; the "i" after that
    // opens the editor again.
    EXPECT_EQ(run({{"i", {}},
                   {"d:\\door\r", {}},
                   {answers.substr(8) + "i", [&] { echo = console_screen(); }},
                   {ENTER_AT_EVERY_PATH + "q", [&] { second_install = console_screen(); }}}),
              0);
    expect_text(echo, EDITOR_LEFT, EDITOR_TOP + 3, "d:\\door ");
    EXPECT_EQ(screen_attribute(echo, EDITOR_LEFT, EDITOR_TOP + 3), LIGHT_GREEN_ON_BLUE);
    expect_text(second_install, EDITOR_LEFT, EDITOR_TOP + 1, "d:\\door ");
    EXPECT_EQ(read_file("RUXSLAB.DAT"), expected);
}

TEST_F(PathEditor, ShortFileGivesEmptyValuesThatEnterKeepsEmpty)
{
    write_file("RUXSLAB.DAT", "A\r\nB\r\n");
    ScreenModel third;
    // Two Enters pass the entries the file has, the look sees the third, and six more Enters make
    // up the eight.
    EXPECT_EQ(run({{"i\r\r", {}}, {std::string(6, '\r') + "q", [&] { third = console_screen(); }}}),
              0);
    const int third_entry = EDITOR_TOP + 2 * ROWS_PER_ENTRY;
    expect_text(third, EDITOR_LEFT, third_entry, "Current Path and Filename of Grafitti ANSI File");
    expect_text(third, EDITOR_LEFT, third_entry + 1, std::string(EDITOR_WIDTH, ' '));
    expect_text(third, EDITOR_LEFT, third_entry + 2, "Enter New Path (ENTER = KEEP)");
    // The file grows from two lines to eight, one for each entry, the last six empty.
    EXPECT_EQ(read_file("RUXSLAB.DAT"), "A\r\nB\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

}  // namespace
