// The door core's watch inside the comm front end's wait for the line.
//
// Deliberate choices:
// - Only an extended key at the head of the keyboard buffer is taken, so
//   keys typed meanwhile reach the next key wait whole and in order.
// - F10 and the time limit end the run without their words to the caller
//   (the eject message, the empty line): he is not taking output, and the
//   end must not wait for him. The exit step's drain gives up on him too.
// - F7 and F8 change the time as in a key wait; every other function key is
//   dropped, since a chat or a help line cannot wait on a stalled line.
#include "doorcore/output_wait_watch.h"

#include <cstdint>

#include "doorcore/door_input.h"
#include "doorcore/door_state.h"
#include "exitlog/exit_report.h"
#include "platform/console/console.h"

namespace {

constexpr std::uint8_t SCAN_F7 = 65;
constexpr std::uint8_t SCAN_F8 = 66;
constexpr std::uint8_t SCAN_F10 = 68;
constexpr std::int16_t TIME_STEP_MINUTES = 5;

// A sysop function key taken from the keyboard.
void act_on_function_key(std::uint8_t scan_code)
{
    if (scan_code == SCAN_F10)
        end_program(NORMAL_TERMINATION);
    if (scan_code == SCAN_F7)
        door.time_adjust_minutes = static_cast<std::int16_t>(door.time_adjust_minutes + TIME_STEP_MINUTES);
    if (scan_code == SCAN_F8)
        door.time_adjust_minutes = static_cast<std::int16_t>(door.time_adjust_minutes - TIME_STEP_MINUTES);
}

}  // namespace

// Time limit, function keys and Ctrl-Break while output waits.
void watch_while_output_waits()
{
    console_notice_break();
    std::uint8_t scan_code = 0;
    while (console_take_extended_key(scan_code))
        act_on_function_key(scan_code);
    if (door.status_line_on && time_left() < 1)
        end_program(NORMAL_TERMINATION);
}
