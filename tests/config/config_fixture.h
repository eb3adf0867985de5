// The fixture of the configuration tests: a temporary current directory, a
// fake clock, a headless console, and `door`, `comm` and the command line
// reset before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "comm/comm.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"
#include "platform/process/process.h"
#include "tests/exitlog/run_end.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_directory.h"

class ConfigTest : public ::testing::Test {
protected:
    ConfigTest()
    {
        door = DoorState{};
        comm = CommState{};
        set_command_line({"RUXSLAB"});
        console_start(PresenterKind::HEADLESS);
    }

    ~ConfigTest() override
    {
        console_stop();
        set_command_line({});
        comm = CommState{};
        door = DoorState{};
    }

    // The parameters after the program name.
    static void command_line(std::vector<std::string> parameters)
    {
        parameters.insert(parameters.begin(), "RUXSLAB");
        set_command_line(std::move(parameters));
    }

    // A text file in the current directory, its lines ended by CR LF.
    static void write_lines(const std::string& name, const std::vector<std::string>& lines)
    {
        std::string contents;
        for (const std::string& line : lines) {
            contents += line + "\r\n";
        }
        write_file(name, contents);
    }

    // The file rewritten with LF alone ending its lines, as packages on Linux
    // write them.
    static void use_lf_line_ends(const std::string& name)
    {
        std::string contents = read_file(name);
        std::erase(contents, '\r');
        write_file(name, contents);
    }

    // A file of count lines, empty but for the numbered ones (from 1).
    static void write_numbered_lines(const std::string& name, int count,
                                     const std::vector<std::pair<int, std::string>>& numbered)
    {
        std::vector<std::string> lines(count);
        for (const auto& [line, text] : numbered) {
            lines[line - 1] = text;
        }
        write_lines(name, lines);
    }

    // The local screen's rows with their trailing blanks dropped, one per line;
    // a row filled to its last column runs on into the next (a long path wraps).
    static std::string screen_text()
    {
        std::string text;
        for (int row = 1; row <= SCREEN_ROWS; ++row) {
            std::string line = console_row_text(row);
            bool runs_on = line.size() == SCREEN_COLUMNS && line.back() != ' ' && row < SCREEN_ROWS;
            line.erase(line.find_last_not_of(' ') + 1);
            text += runs_on ? line : line + "\n";
        }
        return text;
    }

    TemporaryDirectory directory;
    FakeHost host;
};
