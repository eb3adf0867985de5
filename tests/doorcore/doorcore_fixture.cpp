// The door core fixture: fake clock with real host lines, a caller on a
// socket pair, and the global state put back after each test.
#include "tests/doorcore/doorcore_fixture.h"

#include <utility>

#include "comm/uart_driver.h"
#include "doorcore/comm_start.h"
#include "doorcore/door_input.h"
#include "platform/host/host_wait.h"

// Program-start state, a headless console in the door's text window, and a
// local caller with 30 minutes who started at the fake clock's 12:00:00.
DoorcoreTest::DoorcoreTest()
{
    door = DoorState{};
    door_output = DoorOutputState{};
    caller_input_reset(caller_input, false);
    uart_reset_slots();
    comm_reset_defaults();
    dv_aware = false;
    multitasker_in_use = MT_NONE;
    console_start(PresenterKind::HEADLESS);
    console_set_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS - 1);
    door.local_mode = true;
    door.time_left_minutes = 30;
    door.start_hour = 12;
    door.user_first_name = "JOHN";
    door.user_last_name = "DOE";
}

// Closes the caller's port and puts every global back.
DoorcoreTest::~DoorcoreTest()
{
    host.on_wait({});
    if (door.comm_is_open) {
        door.local_mode = false;
        comm_stop();
    }
    caller.reset();
    console_stop();
    comm_reset_defaults();
    comm = CommState{};
    door = DoorState{};
    door_output = DoorOutputState{};
    caller_input_reset(caller_input, false);
    dv_aware = false;
}

// Opens COM1 on a fresh caller line and drops what opening it sent.
void DoorcoreTest::connect_caller()
{
    caller = std::make_unique<SocketCaller>();
    comm.devices[0] = caller->device();
    door.port_number = 1;
    door.baud_rate = 38400;
    door.local_mode = false;
    comm_start();
    ASSERT_TRUE(door.comm_is_open);
    caller->received();
}

// Runs one step at each wait that finds the keyboard empty.
void DoorcoreTest::type_locally_at_waits(std::vector<std::function<void()>> steps)
{
    host.on_wait([steps = std::move(steps), next = std::size_t{0}](unsigned) mutable {
        if (!console_key_waiting() && next < steps.size())
            steps[next++]();
    });
}

// A local row without its trailing blanks.
std::string screen_row(int row)
{
    std::string text = console_row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Foreground of a local cell.
int cell_fore(int column, int row)
{
    return console_screen().at(column, row).attribute & 0x0F;
}

// Background of a local cell.
int cell_back(int column, int row)
{
    return console_screen().at(column, row).attribute >> 4 & 0x07;
}
