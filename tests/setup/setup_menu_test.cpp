// The setup program's start-up, windows, menu, About and Help boxes and its
// run-time error on a missing path list file.
#include <regex>
#include <string>

#include "tests/setup/setup_run.h"

namespace {

const std::string ENTER_AT_EVERY_PATH(8, '\r');
// One Enter for each question of the node settings; the question for the node number comes before
// them and needs an Enter of its own.
const std::string ENTER_AT_EVERY_NODE_QUESTION(14, '\r');

// Main menu text area: rows 6 to 18 from column 21.
constexpr int MENU_LEFT = 21;
constexpr int MENU_TOP = 6;

class SetupMenu : public SetupRun {
protected:
    void SetUp() override
    {
        // The base class goes first: it resets the paths and installs the wait handler that types
        // the script. Without that call no key would reach the program.
        SetupRun::SetUp();
        write_file("RUXSLAB.DAT", SAMPLE_PATH_LIST);
    }

    // Checks that the main menu is drawn in the main window's colours.
    static void expect_menu(const ScreenModel& screen)
    {
        expect_window(screen, MAIN_MENU_WINDOW);
        struct MenuRow {
            int row;
            int column;
            std::string_view text;
            std::uint8_t attribute;
        };
        // The item labels start with a space at column 33, right behind the "]" of their key, so
        // the gap is checked for its colour too.
        constexpr MenuRow rows[] = {
            {MENU_TOP + 2, MENU_LEFT + 9, "Rux-Slab Install Program", LIGHT_CYAN_ON_BLUE},
            {MENU_TOP + 4, MENU_LEFT + 9, "What would you like to do?", CYAN_ON_BLUE},
            {MENU_TOP + 6, MENU_LEFT + 12, " Install Rux-Slab", LIGHT_CYAN_ON_BLUE},
            {MENU_TOP + 7, MENU_LEFT + 12, " Configure Nodes", LIGHT_CYAN_ON_BLUE},
            {MENU_TOP + 8, MENU_LEFT + 12, " About Rux-Slab", LIGHT_CYAN_ON_BLUE},
            {MENU_TOP + 9, MENU_LEFT + 12, " Help", LIGHT_CYAN_ON_BLUE},
            {MENU_TOP + 10, MENU_LEFT + 12, " Quit", LIGHT_CYAN_ON_BLUE},
        };
        for (const MenuRow& expected : rows) {
            SCOPED_TRACE(expected.text);
            expect_text(screen, expected.column, expected.row, expected.text);
            // Every cell is checked, since a colour that changes in the middle of a text would not
            // show in the characters.
            for (std::size_t at = 0; at < expected.text.size(); ++at)
                EXPECT_EQ(screen_attribute(screen, expected.column + at, expected.row),
                          expected.attribute);
        }
        constexpr std::string_view letters = "ICAHQ";
        // The letters are in the order of the rows: item 0 is "[I]" on row 12 and item 4 is "[Q]"
        // on row 16. The brackets have the colour of the label, the letter between them is yellow.
        for (int item = 0; item < 5; ++item) {
            const int row = MENU_TOP + 6 + item;
            expect_text(screen, MENU_LEFT + 9, row, std::string("[") + letters[item] + "]");
            EXPECT_EQ(screen_attribute(screen, MENU_LEFT + 9, row), LIGHT_CYAN_ON_BLUE);
            EXPECT_EQ(screen_attribute(screen, MENU_LEFT + 10, row), YELLOW_ON_BLUE);
            EXPECT_EQ(screen_attribute(screen, MENU_LEFT + 11, row), LIGHT_CYAN_ON_BLUE);
        }
        // The upper four bits of an attribute are its background, so 0x1F gives 1, blue. The text
        // colour left current is not checked.
        EXPECT_EQ(screen.attribute >> 4, COLOUR_BLUE);
    }
};

TEST_F(SetupMenu, ShowsTheMenuAndQuitsLeavingTheClearedScreen)
{
    ScreenModel menu;
    EXPECT_EQ(run({{"", {}}, {"Q", [&] { menu = console_screen(); }}}), 0);
    expect_menu(menu);
    EXPECT_EQ(menu.at(MENU_LEFT, MENU_TOP).attribute, WHITE_ON_BLUE);

    // By now the program has ended, so this is the screen it leaves to the caller.
    const ScreenModel& after = console_screen();
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        EXPECT_EQ(console_row_text(row), std::string(SCREEN_COLUMNS, ' ')) << "row " << row;
        // Blanks look the same in every text colour and on any background, so the attributes are
        // checked cell by cell as well.
        for (int column = 1; column <= SCREEN_COLUMNS; ++column)
            EXPECT_EQ(after.at(column, row).attribute, LIGHT_GREY_ON_BLACK);
    }
}

TEST_F(SetupMenu, LowerCaseQuitAndOtherKeysOnlyRedrawTheMenu)
{
    std::deque<ScriptStep> script;
    // One key a step: the next key is typed only when the screen has settled again, so each goes
    // to a menu that is waiting.
    for (std::string keys : {"x", "9", "&", " "})
        script.push_back({keys, {}});
    script.push_back({"q", [] { expect_menu(console_screen()); }});
    EXPECT_EQ(run(script), 0);
    EXPECT_EQ(read_file("RUXSLAB.DAT"), SAMPLE_PATH_LIST);
}

TEST_F(SetupMenu, AnExtendedKeyIsOneKeyThatChoosesNothing)
{
    constexpr std::uint8_t PAGE_DOWN = 81;  // the scan code of PgDn is a "Q"
    constexpr std::uint8_t PAGE_UP = 73;    // and that of PgUp an "I"
    // An extended key arrives as a zero byte and its scan code. If the second byte were read as a
    // key of its own, PgDn would quit with steps of the script left over, which run() reports, and
    // PgUp would open the path editor.
    const std::string page_down{'\0', static_cast<char>(PAGE_DOWN)};
    const std::string page_up{'\0', static_cast<char>(PAGE_UP)};
    EXPECT_EQ(run({{page_down, {}}, {page_up, {}}, {"q", [] { expect_menu(console_screen()); }}}),
              0);
}

// Every window at its place, in its colours.
TEST_F(SetupMenu, EachWindowHasItsPlaceSizeAndColours)
{
    struct WindowCase {
        std::string_view name;
        std::string keys_to_open;
        SetupWindow window;
        std::string keys_to_close;
    };
    // The closing keys have to bring each window back to the menu, where the "q" added to them
    // quits. The node question takes one Enter for the node and then the fourteen of the settings
    // window that follows.
    const WindowCase cases[] = {
        {"main menu", "", MAIN_MENU_WINDOW, ""},
        {"About box", "a", ABOUT_WINDOW, "x"},
        {"Help box", "H", HELP_WINDOW, "\r"},
        {"path editor", "i", PATH_EDITOR_WINDOW, ENTER_AT_EVERY_PATH},
        {"node question", "c", NODE_QUESTION_WINDOW, "\r" + ENTER_AT_EVERY_NODE_QUESTION},
        {"node settings", "C\r", NODE_SETTINGS_WINDOW, ENTER_AT_EVERY_NODE_QUESTION},
    };
    // Each case is a whole run in the same directory. Enter keeps every path, so the path editor
    // leaves the list fit for the runs after it.
    for (const WindowCase& window_case : cases) {
        SCOPED_TRACE(window_case.name);
        ScreenModel shown;
        const int code =
            run({{window_case.keys_to_open, {}},
                 {window_case.keys_to_close + "q", [&] { shown = console_screen(); }}});
        EXPECT_EQ(code, 0);
        expect_window(shown, window_case.window);
    }
}

TEST_F(SetupMenu, AboutClosesOnAnyKeyButAmpersand)
{
    ScreenModel about;
    ScreenModel still_about;
    // Each look shows what the keys of the step before did: the third step sees the box after "&",
    // which must still be open, and the last one the menu after "z".
    EXPECT_EQ(run({{"A", {}},
                   {"&", [&] { about = console_screen(); }},
                   {"z", [&] { still_about = console_screen(); }},
                   {"q", [] { expect_menu(console_screen()); }}}),
              0);
    expect_window(still_about, ABOUT_WINDOW);
    constexpr std::string_view about_lines[] = {
        "     Rux-Slab Grafitti Wall", "         Version 2.00", "",
        "   Using DORVEX Door Toolkit", "", "           Press a key"};
    for (int line = 0; line < 6; ++line) {
        const std::string_view text = about_lines[line];
        // The box is 33 columns wide inside and each line is padded to that width: the title, 27
        // characters with its indent, needs six more spaces. Stray characters behind a text would
        // therefore fail.
        EXPECT_EQ(screen_text(about, 9, 6 + line, 33), std::string(text) +
                                                            std::string(33 - text.size(), ' '));
        EXPECT_EQ(screen_attribute(about, 9, 6 + line), WHITE_ON_RED);
    }
}

TEST_F(SetupMenu, HelpShowsItsCodedLinesAndClosesOnAnyKeyButAmpersand)
{
    ScreenModel help;
    EXPECT_EQ(run({{"h", {}},
                   {"&", [&] { help = console_screen(); }},
                   {"\r", [] { expect_window(console_screen(), HELP_WINDOW); }},
                   {"q", [] { expect_menu(console_screen()); }}}),
              0);
    // Nine lines, each with its line end, in eight rows: the box scrolls up
    // twice, so the coded lines stand on rows 7 to 10 and the key prompt on 12.
    expect_text(help, 13, 7, " The CONFIG option is for configuring your CTL");
    EXPECT_EQ(screen_attribute(help, 13, 7), WHITE_ON_GREEN);
    // "CONFIG" fills columns 18 to 23. The space behind it is still yellow, and white returns with
    // the "o" of "option" at column 25.
    EXPECT_EQ(screen_attribute(help, 18, 7), YELLOW_ON_GREEN);
    EXPECT_EQ(screen_attribute(help, 24, 7), YELLOW_ON_GREEN);
    EXPECT_EQ(screen_attribute(help, 25, 7), WHITE_ON_GREEN);
    expect_text(help, 13, 8, " files (Drop-Files, Comports, etc).");
    EXPECT_EQ(screen_attribute(help, 14, 8), WHITE_ON_GREEN);
    expect_text(help, 13, 9, " The INSTALL option is for configuring your");
    EXPECT_EQ(screen_attribute(help, 18, 9), YELLOW_ON_GREEN);
    expect_text(help, 13, 10, " Pathnames and filenames. (Logfile, Stories, etc).");
    expect_text(help, 13, 12, "                     Press a key");
    EXPECT_EQ(screen_attribute(help, 34, 12), WHITE_ON_GREEN);
    // The line end after the key prompt moves on to row 13, the last of the box, and leaves it
    // blank.
    expect_text(help, 13, 13, std::string(53, ' '));
}

TEST_F(SetupMenu, MissingPathListFileIsRuntimeErrorTwo)
{
    // SetUp has written the file, so it is taken away again before the run.
    std::filesystem::remove(directory / "RUXSLAB.DAT");
    // The script is empty because the program must end before it waits for a key; a wait would
    // fail the test.
    EXPECT_EQ(run({}), 2);
    int notices = 0;
    // A row is read at its full width and the match covers all of it, so the pattern allows for
    // the spaces after the full stop.
    const std::regex notice(R"(Runtime error 2 at [0-9A-F]{4}:[0-9A-F]{4}\. *)");
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        notices += std::regex_match(console_row_text(row), notice);
    EXPECT_EQ(notices, 1);
    // The failed open must not create the file, under either spelling of its name.
    EXPECT_FALSE(file_present("RUXSLAB.DAT"));
    EXPECT_FALSE(file_present("ruxslab.dat"));
}

}  // namespace
