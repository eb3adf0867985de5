// Shared by the door's in-process tests: a temporary node directory, the fake
// host, the door's global state reset around each test, and keys typed as a
// script: each step waits until its text is on the local screen, takes a
// snapshot of the screen and types its keys.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "comm/comm.h"
#include "console/ansi_local.h"
#include "doorcore/comm_start.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"
#include "platform/host/host_wait.h"
#include "tests/support/fake_host.h"
#include "tests/support/socket_caller.h"
#include "tests/support/temp_directory.h"

namespace door_test {

using Screen = std::array<std::string, SCREEN_ROWS>;

// The whole local screen, one text per row.
inline Screen screen_rows()
{
    Screen rows;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        rows[row - 1] = console_row_text(row);
    }
    return rows;
}

// A row without its trailing blanks.
inline std::string trimmed(std::string row)
{
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

inline bool screen_shows(std::string_view text)
{
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        if (console_row_text(row).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The caller's end of the line: a socket pair whose other end is handed to
// the door as COM1, opened as the door start-up opens it.
class CallerLine {
public:
    CallerLine()
    {
        comm.devices[0] = line_.device();
        comm.telnet = false;  // a plain byte stream, no telnet to speak
        door.local_mode = false;
        door.port_number = 1;
        door.baud_rate = 38400;
        comm_start();
    }
    ~CallerLine() { comm_stop(); }
    CallerLine(const CallerLine&) = delete;
    CallerLine& operator=(const CallerLine&) = delete;

    // Everything the door has sent since the last call.
    std::string received()
    {
        comm_drain_output();
        return line_.received();
    }
    // What has arrived so far, without waiting: for a caller who reads while
    // the door is busy (the door runs only a few KB ahead of him).
    std::string arrived() { return line_.received(); }

private:
    SocketCaller line_;
};

struct ScriptStep {
    std::string awaited_text;  // on the screen before the keys are typed
    std::string keys;
};

// Puts every global the door's modules keep back to its start value.
inline void reset_door_globals()
{
    door = DoorState{};
    door_output = DoorOutputState{};
    caller_input_reset(caller_input, false);
    comm = CommState{};
    ansi_local = AnsiLocalState{};
}

// A test in a fresh node directory, with the fake host typing the script.
class DoorTest : public testing::Test {
protected:
    static constexpr unsigned DRY_WAIT_LIMIT = 50000;

    void SetUp() override
    {
        reset_door_globals();
        host.on_wait([this](unsigned) { type_next_step(); });
    }
    void TearDown() override { reset_door_globals(); }

    // A door in local mode on a headless console, its text window rows 1..24.
    void start_local_door()
    {
        console_start(PresenterKind::HEADLESS);
        console_set_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS - 1);
        door.local_mode = true;
        door.time_left_minutes = 60;
        door.start_hour = 12;  // the fake host's clock starts at noon
        console_started = true;
    }
    void stop_local_door()
    {
        if (console_started) {
            console_stop();
            console_started = false;
        }
    }

    void script(std::vector<ScriptStep> steps) { pending.assign(steps.begin(), steps.end()); }

    std::string node_file(const std::string& name) { return read_file(directory.file_path(name)); }
    void make_node_file(const std::string& name, std::string_view contents)
    {
        write_file(directory.file_path(name), contents);
    }

    TemporaryDirectory directory;
    FakeHost host;
    std::deque<ScriptStep> pending;
    std::vector<Screen> snapshots;  // one per step, when its keys were typed
    bool console_started = false;

private:
    void type_next_step()
    {
        if (console_key_waiting()) {
            return;
        }
        if (!pending.empty() && screen_shows(pending.front().awaited_text)) {
            snapshots.push_back(screen_rows());
            console_push_keys(pending.front().keys);
            pending.pop_front();
            dry_waits = 0;
            return;
        }
        if (++dry_waits > DRY_WAIT_LIMIT) {
            const std::string awaited = pending.empty() ? "(script ended)" : pending.front().awaited_text;
            throw std::runtime_error("the door waits, the screen never showed: " + awaited);
        }
    }
    unsigned dry_waits = 0;
};

}  // namespace door_test
