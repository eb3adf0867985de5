// The fixture of the door core tests: a fake clock whose waits still take in
// what the caller's line has sent, a headless console, a caller on a socket
// pair as COM1 when a test asks for one, and `door`, `comm`, the door output
// state and the command line reset before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "comm/comm.h"
#include "console/environment.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "platform/host/clock.h"
#include "platform/console/console.h"
#include "platform/process/process.h"
#include "tests/exitlog/run_end.h"
#include "tests/support/fake_host.h"
#include "tests/support/socket_caller.h"

class DoorcoreTest : public ::testing::Test {
protected:
    DoorcoreTest();
    ~DoorcoreTest() override;

    // Puts a caller on COM1 and leaves local mode.
    void connect_caller();
    // Keys for the local keyboard, typed one step at a time whenever the
    // keyboard is empty at a wait.
    void type_locally_at_waits(std::vector<std::function<void()>> steps);

    FakeHost host;
    std::unique_ptr<SocketCaller> caller;
};

// A row of the local screen without its trailing blanks.
std::string screen_row(int row);
// Foreground (bits 0-3) and background (bits 4-6) of a local cell.
int cell_fore(int column, int row);
int cell_back(int column, int row);

constexpr std::string_view ESC = "\x1b";
