// The fixture of the in-process console tests: a headless console on a fake
// host, put back blank (window kit and presenter choice too) after each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/console/window_kit.h"
#include "tests/support/fake_host.h"

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_default_presenter(PresenterKind::HEADLESS);
        console_start(PresenterKind::HEADLESS);
        window_kit_init();
    }

    void TearDown() override
    {
        window_kit_init();
        console_start(PresenterKind::HEADLESS);
        console_stop();
        set_default_presenter(std::nullopt);
    }

    // Every cell a different character and attribute, to see what changed.
    static void fill_with_pattern()
    {
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column)
                console_put_cell(column, row,
                                 {static_cast<std::uint8_t>('A' + (column + row) % 26),
                                  static_cast<std::uint8_t>((column * 7 + row * 3) % 0x80)});
    }

    // The 2000 cells as they are now.
    static std::vector<Cell> snapshot()
    {
        const auto& cells = console_screen().cells;
        return {cells.begin(), cells.end()};
    }

    FakeHost host;
};

inline bool operator==(const Cell& a, const Cell& b)
{
    return a.character == b.character && a.attribute == b.attribute;
}
