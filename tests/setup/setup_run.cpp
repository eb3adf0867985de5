// The in-process driver of the setup program for its tests.
#include "tests/setup/setup_run.h"

#include <algorithm>

#include "platform/process/process.h"
#include "setup/setup_menu.h"
#include "setup/setup_paths.h"

namespace {

// Exit code of a run stopped because it waited for a key nobody types.
constexpr int STUCK_EXIT_CODE = 99;

constexpr std::uint8_t FRAME_TOP_LEFT = 0xDA;
constexpr std::uint8_t FRAME_TOP_RIGHT = 0xBF;
constexpr std::uint8_t FRAME_BOTTOM_LEFT = 0xC0;
constexpr std::uint8_t FRAME_BOTTOM_RIGHT = 0xD9;
constexpr std::uint8_t FRAME_VERTICAL = 0xB3;
constexpr std::uint8_t FRAME_HORIZONTAL = 0xC4;

}  // namespace

// The program's state reset; keys typed from the script.
void SetupRun::SetUp()
{
    setup_paths = {};
    host.on_wait([this](unsigned) {
        if (console_key_waiting() || !screen_settled())
            return;
        if (script_.empty()) {
            ADD_FAILURE() << "the program waits for a key after the script has run out";
            exit_program(STUCK_EXIT_CODE);
        }
        ScriptStep step = std::move(script_.front());
        script_.pop_front();
        if (step.look)
            step.look();
        console_push_keys(step.keys);
    });
}

// True at the second wait in a row with nothing drawn in between: the program
// waits for a key, not in the middle of a window's grow animation.
bool SetupRun::screen_settled()
{
    const ScreenModel& screen = console_screen();
    const bool same = std::ranges::equal(screen.cells, last_screen_.cells,
                                         [](const Cell& now, const Cell& before) {
                                             return now.character == before.character &&
                                                    now.attribute == before.attribute;
                                         }) &&
                      screen.cursor_column == last_screen_.cursor_column &&
                      screen.cursor_row == last_screen_.cursor_row;
    last_screen_ = screen;
    return same;
}

// The program's state left as it was found.
void SetupRun::TearDown()
{
    host.on_wait({});
    setup_paths = {};
}

// One run of the program with the script.
int SetupRun::run(std::deque<ScriptStep> script)
{
    script_ = std::move(script);
    char program_name[] = "ruxsetup";
    char* argv[] = {program_name, nullptr};
    const int code = run_program(1, argv, setup_main_menu);
    EXPECT_TRUE(script_.empty()) << script_.size() << " steps of the script were never reached";
    return code;
}

// Writes a file of the directory byte for byte.
void SetupRun::write_file(std::string_view name, std::string_view content) const
{
    ::write_file(temporary.file_path(name), content);
}

// A file's bytes.
std::string SetupRun::read_file(std::string_view name) const
{
    return ::read_file(temporary.file_path(name));
}

// True when the file exists with exactly this name.
bool SetupRun::file_present(std::string_view name) const
{
    return std::filesystem::exists(directory / name);
}

// The characters of a row from a column on.
std::string screen_text(const ScreenModel& screen, int column, int row, std::size_t length)
{
    std::string text;
    for (int at = column; at < column + static_cast<int>(length) && at <= SCREEN_COLUMNS; ++at)
        text.push_back(static_cast<char>(screen.at(at, row).character));
    return text;
}

// The attribute of one cell.
std::uint8_t screen_attribute(const ScreenModel& screen, int column, int row)
{
    return screen.at(column, row).attribute;
}

// The text at its place.
void expect_text(const ScreenModel& screen, int column, int row, std::string_view text)
{
    EXPECT_EQ(screen_text(screen, column, row, text.size()), text)
        << "at column " << column << ", row " << row;
}

// The window's text attribute.
std::uint8_t window_attribute(const SetupWindow& window)
{
    return static_cast<std::uint8_t>(window.fore + 16 * window.back);
}

// The frame at the window's place in its colours, the inside current.
void expect_window(const ScreenModel& screen, const SetupWindow& window)
{
    const int right = window.left + window.width - 1;
    const int bottom = window.top + window.height - 1;
    struct FrameCell {
        int column;
        int row;
        std::uint8_t character;
    };
    const FrameCell frame[] = {
        {window.left, window.top, FRAME_TOP_LEFT},
        {right, window.top, FRAME_TOP_RIGHT},
        {window.left, bottom, FRAME_BOTTOM_LEFT},
        {right, bottom, FRAME_BOTTOM_RIGHT},
        {window.left + 1, window.top, FRAME_HORIZONTAL},
        {right - 1, bottom, FRAME_HORIZONTAL},
        {window.left, window.top + 1, FRAME_VERTICAL},
        {right, bottom - 1, FRAME_VERTICAL},
    };
    for (const FrameCell& cell : frame) {
        SCOPED_TRACE(testing::Message() << "frame cell at column " << cell.column << ", row "
                                        << cell.row);
        EXPECT_EQ(screen.at(cell.column, cell.row).character, cell.character);
        EXPECT_EQ(screen.at(cell.column, cell.row).attribute, window_attribute(window));
    }
    EXPECT_EQ(screen.window.left, window.left + 1);
    EXPECT_EQ(screen.window.top, window.top + 1);
    EXPECT_EQ(screen.window.right, right - 1);
    EXPECT_EQ(screen.window.bottom, bottom - 1);
}
