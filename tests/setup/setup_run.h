// A whole run of the setup program in-process: a temporary current directory,
// the fake host, and a script of keys typed whenever the program waits, each
// batch after an optional look at the screen as the program shows it then.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "setup/setup_screen.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_directory.h"

// Attribute bytes (foreground + 16 x background) the setup screens show.
inline constexpr std::uint8_t WHITE_ON_BLUE = 0x1F;
inline constexpr std::uint8_t YELLOW_ON_BLUE = 0x1E;
inline constexpr std::uint8_t LIGHT_GREEN_ON_BLUE = 0x1A;
inline constexpr std::uint8_t LIGHT_CYAN_ON_BLUE = 0x1B;
inline constexpr std::uint8_t CYAN_ON_BLUE = 0x13;
inline constexpr std::uint8_t RED_ON_BLUE = 0x14;
inline constexpr std::uint8_t WHITE_ON_GREEN = 0x2F;
inline constexpr std::uint8_t YELLOW_ON_GREEN = 0x2E;
inline constexpr std::uint8_t WHITE_ON_RED = 0x4F;
inline constexpr std::uint8_t LIGHT_GREY_ON_BLACK = 0x07;

// Keys typed at one wait, after look has seen the screen.
struct ScriptStep {
    std::string keys;
    std::function<void()> look;
};

inline constexpr std::string_view SAMPLE_PATH_LIST =
    "C:\\RUX\\\r\nC:\\RUX\\RUX.LOG\r\nC:\\RUX\\WALL.ANS\r\nC:\\RUX\\WALL.ASC\r\n"
    "C:\\RUX\\LAST.ANS\r\nC:\\RUX\\LAST.ASC\r\nC:\\RUX\\OLD.ANS\r\nC:\\RUX\\OLD.ASC\r\n";

class SetupRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs ruxsetup with the script; answers its exit code. Fails the test
    // when the program waits after the script has run out.
    int run(std::deque<ScriptStep> script);

    void write_file(std::string_view name, std::string_view content) const;
    std::string read_file(std::string_view name) const;
    bool file_present(std::string_view name) const;

    FakeHost host;
    TemporaryDirectory temporary;
    std::filesystem::path directory{temporary.path()};

private:
    bool screen_settled();

    ScreenModel last_screen_;
    std::deque<ScriptStep> script_;
};

// Screen reading helpers.
std::string screen_text(const ScreenModel& screen, int column, int row, std::size_t length);
std::uint8_t screen_attribute(const ScreenModel& screen, int column, int row);
// Checks that the text stands at the place.
void expect_text(const ScreenModel& screen, int column, int row, std::string_view text);
// Attribute of a window's text.
std::uint8_t window_attribute(const SetupWindow& window);
// Checks the single-line frame of the window and that its inside is the
// current text area.
void expect_window(const ScreenModel& screen, const SetupWindow& window);
