// Key and line input from the caller and the local keyboard, with the
// carrier watch, the status-line refresh and the sysop's function keys.
//
// Deliberate choices:
// - The wait polls without pause and gives up the time slice every 100 idle
//   passes; a pass looks at memory only, the host is asked for input when the
//   slice is given up. The status line is refreshed on the first pass of
//   every wait and then every 1001 passes. A wait reads the local mode and
//   the status-line setting once: no pass changes them, and an idle pass
//   then costs one look at the keyboard and the pass count.
// - A pass that has taken a byte from the caller leaves a local key for the
//   next pass, so that neither is lost when both come at once.
// - The caller's bytes reach the door as keys through the caller input
//   decoder: a cursor key is no menu letter, DEL erases, CR LF is one Enter.
//   A key waits when a decoded key is ready, not merely a byte: the bytes of
//   a dropped sequence must not make the file display wait for a key.
// - The sysop's function keys are a table; they act inside the wait and never
//   reach the program (F2 hands it 3, so that the screen gets redrawn).
#include "doorcore/door_input.h"

#include <array>

#include "comm/comm.h"
#include "console/environment.h"
#include "doorcore/carrier_loss.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "doorcore/status_line.h"
#include "doorcore/sysop_chat.h"
#include "exitlog/exit_report.h"
#include "platform/console/console.h"
#include "platform/host/clock.h"
#include "platform/host/host_wait.h"

CallerInput caller_input;

namespace {

constexpr std::uint8_t KEY_NONE = 0;
constexpr std::uint8_t KEY_CTRL_A = 1;
constexpr std::uint8_t KEY_CTRL_C = 3;
constexpr std::uint8_t KEY_BACKSPACE = 8;
constexpr std::uint8_t KEY_TAB = 9;
constexpr std::uint8_t KEY_ENTER = 13;
constexpr std::uint8_t KEY_CTRL_N = 14;
constexpr std::uint8_t FIRST_PRINTABLE = 32;
constexpr std::uint8_t KEY_DELETE = 127;
constexpr char UNSHOWN_KEY = '.';
constexpr std::uint8_t SCAN_F1 = 59;
constexpr std::uint8_t SCAN_F10 = 68;
constexpr std::uint16_t RELEASE_EVERY = 100;
constexpr std::uint16_t STATUS_REFRESH_PASSES = 1000;
constexpr std::int16_t TIME_STEP_MINUTES = 5;
constexpr std::size_t MAX_TEXT = 255;
constexpr char STACK_SEPARATOR = ';';
constexpr std::string_view ERASE_CHARACTER = "\b \b";

std::uint16_t poll_count = 0;

// F1: the help line, or back to the status line when it is shown.
std::uint8_t toggle_help_line()
{
    draw_help_line();
    if (door.help_line_shown)
        door.status_dirty = true;
    door.help_line_shown = !door.help_line_shown;
    return KEY_NONE;
}

// F2: a chat with the caller, unless one is running.
std::uint8_t chat_with_caller()
{
    if (door.in_chat)
        return KEY_NONE;
    door.in_chat = true;
    sysop_chat();
    door.in_chat = false;
    return KEY_CTRL_C;
}

// F7: five minutes more.
std::uint8_t add_time()
{
    door.time_adjust_minutes = static_cast<std::int16_t>(door.time_adjust_minutes + TIME_STEP_MINUTES);
    return KEY_NONE;
}

// F8: five minutes less.
std::uint8_t take_time()
{
    door.time_adjust_minutes = static_cast<std::int16_t>(door.time_adjust_minutes - TIME_STEP_MINUTES);
    return KEY_NONE;
}

// F10: the caller is told and the run ends; its pause is the eject's own,
// not the wait for the status line's next second.
std::uint8_t eject_caller()
{
    forget_next_second();
    sysop_eject();
    end_program(NORMAL_TERMINATION);
}

// F3 to F6 and F9.
std::uint8_t no_function()
{
    return KEY_NONE;
}

using SysopFunction = std::uint8_t (*)();

// The sysop functions of F1..F10; each answers the key the wait goes on with.
constexpr std::array<SysopFunction, 10> SYSOP_FUNCTIONS = {
    toggle_help_line, chat_with_caller, no_function, no_function, no_function,
    no_function,      add_time,         take_time,   no_function, eject_caller,
};

// One key from the local keyboard; extended keys run a sysop function or vanish.
std::uint8_t local_key_step()
{
    std::uint8_t key = console_read_key();
    if (key != KEY_NONE || !console_key_waiting())
        return key;
    std::uint8_t scan_code = console_read_key();
    if (scan_code < SCAN_F1 || scan_code > SCAN_F10)
        return KEY_NONE;
    return SYSOP_FUNCTIONS[scan_code - SCAN_F1]();
}

// The caller's side of a pass: the carrier test, then his key, or 0.
std::uint8_t remote_key_step()
{
    if (!comm_carrier())
        carrier_lost();
    std::uint8_t key = KEY_NONE;
    if (get_remote_key(key))
        door.last_key_remote = true;
    return key;
}

// One pass of the raw wait: the key it found, or 0.
std::uint8_t poll_once(bool from_caller)
{
    std::uint8_t key = from_caller ? remote_key_step() : KEY_NONE;
    if (key == KEY_NONE && console_key_waiting())
        key = local_key_step();
    return key;
}

// Counts a pass; the status line, when on, is drawn on the first pass of a
// wait and again every 1001 passes.
void count_pass(bool status_line_on)
{
    ++poll_count;
    if (!status_line_on)
        return;
    if (poll_count == 1)
        update_status_line();
    else if (poll_count > STATUS_REFRESH_PASSES)
        poll_count = 0;
}

// Waits for one key from either side, watching carrier, time and status line.
// What the last key made (its echo) goes out with the status line at the
// end of the first pass that finds no key, not a hundred passes later at the
// first release; from then on the passes give up the time slice every 100.
std::uint8_t raw_wait()
{
    const bool from_caller = !door.local_mode;
    const bool status_line_on = door.status_line_on;
    poll_count = 0;
    door.last_key_remote = false;
    std::uint8_t key = poll_once(from_caller);
    count_pass(status_line_on);
    if (key != KEY_NONE)
        return key;
    host_flush();
    while ((key = poll_once(from_caller)) == KEY_NONE) {
        if (poll_count % RELEASE_EVERY == RELEASE_EVERY - 1)
            release_time_slice();
        count_pass(status_line_on);
    }
    count_pass(status_line_on);
    return key;
}

// Hands the caller's waiting bytes to the decoder until a key is ready, and
// lets a lone ESC time out; the clock is read only when a byte came or an
// ESC waits, so an idle pass still looks at memory only.
void decode_caller_bytes()
{
    while (!caller_input_ready(caller_input) && comm_char_waiting())
        caller_input_feed(caller_input, comm_receive_char(), monotonic_ms());
    if (caller_input_escape_pending(caller_input))
        caller_input_expire(caller_input, monotonic_ms());
}

// Whether a key is shown as itself in typed text.
bool is_shown_key(std::uint8_t key)
{
    if (key >= KEY_DELETE)
        return false;
    return key >= FIRST_PRINTABLE || key == KEY_NONE || key == KEY_BACKSPACE ||
           key == KEY_TAB || key == KEY_ENTER;
}

// The stacked text's next piece; the rest stays stacked.
std::string take_stacked_piece()
{
    std::string& stacked = door.stacked_input;
    std::size_t separator = stacked.find(STACK_SEPARATOR);
    std::string piece = stacked.substr(0, separator);
    stacked = separator == std::string::npos ? std::string() : stacked.substr(separator + 1);
    return piece;
}

// Typed input with echo until Enter.
std::string edit_line()
{
    std::string result;
    for (std::uint8_t key = get_text_key(); key != KEY_ENTER; key = get_text_key()) {
        if (key != KEY_BACKSPACE) {
            char character = static_cast<char>(key);
            if (result.size() < MAX_TEXT)
                result += character;
            write_text(std::string_view(&character, 1));
        } else if (!result.empty()) {
            result.pop_back();
            write_text(ERASE_CHARACTER);
        }
    }
    return result;
}

}  // namespace

// Waits for one key from either side; Ctrl-A and Ctrl-N are swallowed.
std::uint8_t get_key()
{
    std::uint8_t key;
    do {
        key = raw_wait();
    } while (key == KEY_CTRL_A || key == KEY_CTRL_N);
    return key;
}

// get_key, with control characters and high bytes shown as "."; but for a
// character a UTF-8 caller typed, which has come as its code page 437 byte.
std::uint8_t get_text_key()
{
    std::uint8_t key = get_key();
    bool typed_character = key > KEY_DELETE && door.caller_utf8 && door.last_key_remote;
    return is_shown_key(key) || typed_character ? key : static_cast<std::uint8_t>(UNSHOWN_KEY);
}

// A line of input with echo; ";" stacks the rest for the next calls.
std::string read_line()
{
    std::string result;
    if (!door.stacked_input.empty())
        result = take_stacked_piece();
    if (!result.empty()) {
        write_text(result);
    } else {
        result = edit_line();
        if (result.find(STACK_SEPARATOR) != std::string::npos) {
            door.stacked_input = result;
            result = take_stacked_piece();
        }
    }
    write_line();
    return result;
}

// Whether a key is ready on either side.
bool key_waiting()
{
    if (!door.local_mode) {
        decode_caller_bytes();
        if (caller_input_ready(caller_input))
            return true;
    }
    return console_key_waiting();
}

// Whether the key is the letter (given in upper case) in either case.
bool is_letter_key(std::uint8_t key, char upper_case_letter)
{
    constexpr int CASE_DISTANCE = 'a' - 'A';
    return key == upper_case_letter || key == upper_case_letter + CASE_DISTANCE;
}

// A key from the caller, if one is ready.
bool get_remote_key(std::uint8_t& key)
{
    decode_caller_bytes();
    return caller_input_take(caller_input, key);
}

