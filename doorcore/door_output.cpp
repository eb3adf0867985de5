// Output to the caller and the local screen.
//
// Deliberate choices: the caller's part of every write goes first, so a lost
// carrier ends the run before the local screen shows what the caller never
// got. Colour changes send the shortest SGR sequence from fixed tables: bold
// ("1") and blink ("5") are only added; dropping one means a reset ("0"),
// after which the background must be sent again. Every sequence is sent to
// every remote caller, whatever his graphics mode, as callers' terminals and
// stored screens have always expected. While the local screen is off the
// local cursor still follows every write (the chat's word wrap reads it),
// but nothing is drawn and nothing scrolls the notice away. A UTF-8
// caller gets every byte in its UTF-8 form; the local screen is unchanged.
#include "doorcore/door_output.h"

#include <algorithm>
#include <array>
#include <string>

#include "comm/comm.h"
#include "console/ansi_local.h"
#include "doorcore/caller_utf8.h"
#include "doorcore/carrier_loss.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"

DoorOutputState door_output;

namespace {

constexpr char ESC = 27;
constexpr char BELL = 7;
constexpr char BACKSPACE = 8;
constexpr char LINE_FEED = 10;
constexpr char CARRIAGE_RETURN = 13;
constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view RESET_SEQUENCE = "\x1b[0m";
// ANSI-BBS terminals home the cursor on ESC[2J, xterm-type ones do not.
constexpr std::string_view CLEAR_AND_HOME = "\x1b[2J\x1b[H";
constexpr std::string_view LOCAL_SCREEN_OFF_TEXT = "Local screen mode turned off.";
constexpr int NOTICE_TITLE_ROW = 10;
constexpr int NOTICE_TEXT_ROW = 12;
constexpr int NOTICE_TEXT_COLUMN = 26;

constexpr int MAX_FORE = 31;
constexpr int MAX_BACK = 7;
constexpr int NORMAL_FORE = 7;
constexpr int BLACK = 0;

// ANSI colour parameters for PC colours 0..7.
constexpr std::array<int, 8> ANSI_FORE = {30, 34, 32, 36, 31, 35, 33, 37};
constexpr std::array<int, 8> ANSI_BACK = {40, 44, 42, 46, 41, 45, 43, 47};

// Attribute prefix before the colour parameter, by the new foreground's class
// (row) against the current one's (column): plain, bright, blinking, bright
// blinking.
constexpr std::array<std::array<std::string_view, 4>, 4> FORE_PREFIX = {{
    {"", "0;", "0;", "0;"},
    {"1;", "", "0;1;", "0;1;"},
    {"5;", "0;5;", "", "0;5;"},
    {"1;5;", "5;", "1;", ""},
}};

// Which of the four attribute classes a foreground 0..31 is in.
int attribute_class(int fore)
{
    return fore / 8;
}

// The prefix that takes the caller's terminal from current_fore to fore.
std::string_view fore_prefix(int fore)
{
    return FORE_PREFIX[attribute_class(fore)][attribute_class(door.current_fore)];
}

// A prefix that resets the attributes also resets the background.
bool prefix_resets(std::string_view prefix)
{
    return prefix.starts_with("0;");
}

// The SGR sequence with the given parameters.
std::string sgr(std::string_view parameters)
{
    std::string sequence(1, ESC);
    sequence += '[';
    sequence += parameters;
    sequence += 'm';
    return sequence;
}

// The attribute prefix and colour parameter that take the caller's terminal
// from current_fore to fore.
std::string fore_parameters(int fore)
{
    return std::string(fore_prefix(fore)) + std::to_string(ANSI_FORE[fore % 8]);
}

// A background parameter following others.
std::string back_parameter(int back)
{
    return ";" + std::to_string(ANSI_BACK[back]);
}

// Moves the local cursor as the console would move it for the text, without
// drawing anything and without scrolling (the local screen is off).
void move_hidden_cursor(std::string_view text)
{
    TextWindow window = console_window();
    int width = window.right - window.left + 1;
    int height = window.bottom - window.top + 1;
    int column = console_cursor_column();
    int row = console_cursor_row();
    for (char character : text) {
        if (character == BELL)
            continue;
        if (character == BACKSPACE) {
            column = std::max(1, column - 1);
        } else if (character == CARRIAGE_RETURN) {
            column = 1;
        } else if (character == LINE_FEED) {
            row = std::min(height, row + 1);
        } else if (++column > width) {
            column = 1;
            row = std::min(height, row + 1);
        }
    }
    console_goto(column, row);
}

// The local part of a write.
void write_local(std::string_view text, bool line_end)
{
    if (door.local_screen_off) {
        move_hidden_cursor(text);
        if (line_end)
            move_hidden_cursor(LINE_END);
    } else if (door_output.local_ansi_routing) {
        ansi_local_text(text);
        if (line_end)
            ansi_local_text(LINE_END);
    } else if (line_end) {
        console_write_line(text);
    } else {
        console_write_text(text);
    }
}

// The notice that stands in for the door's text while the local screen is off.
void show_local_screen_off_notice()
{
    std::string_view title = program_title;
    console_goto((SCREEN_COLUMNS - static_cast<int>(title.size())) / 2, NOTICE_TITLE_ROW);
    console_write_text(title);
    console_goto(NOTICE_TEXT_COLUMN, NOTICE_TEXT_ROW);
    console_write_text(LOCAL_SCREEN_OFF_TEXT);
    console_goto(1, 1);
}

}  // namespace

// Sends the text to the caller only, after one carrier test.
void send_raw(std::string_view text)
{
    if (!comm_carrier())
        carrier_lost();
    for (char byte : text)
        send_caller_byte(static_cast<std::uint8_t>(byte));
}

// One character to both screens; the caller's part skips the carrier test.
// A file display's character goes straight to the local interpreter.
void write_char(char character)
{
    if (!door.local_mode)
        send_caller_byte(static_cast<std::uint8_t>(character));
    if (door_output.local_ansi_routing && !door.local_screen_off)
        ansi_local_char(character);
    else
        write_local(std::string_view(&character, 1), false);
}

// The text to both screens, no line end.
void write_text(std::string_view text)
{
    if (!door.local_mode)
        send_raw(text);
    write_local(text, false);
}

// The text and a line end to both screens; the caller gets them in one send.
void write_line(std::string_view text)
{
    if (!door.local_mode) {
        std::string line(text);
        line += LINE_END;
        send_raw(line);
    }
    write_local(text, true);
}

// Local foreground; remembered even when the console is monochrome.
void set_local_fore(int colour)
{
    if (door.local_colour)
        console_set_fore(colour);
    door_output.local_fore_shown = static_cast<std::uint8_t>(colour);
}

// Local background; remembered even when the console is monochrome.
void set_local_back(int colour)
{
    if (door.local_colour)
        console_set_back(colour);
    door_output.local_back_shown = static_cast<std::uint8_t>(colour);
}

// Foreground 0..31 for both screens, with the shortest sequence.
void set_fore(int colour)
{
    if (colour < 0 || colour > MAX_FORE || colour == door.current_fore)
        return;
    if (!door.local_screen_off)
        set_local_fore(colour);
    if (!door.local_mode) {
        if (colour == NORMAL_FORE && door.current_back == BLACK) {
            send_raw(RESET_SEQUENCE);
        } else {
            std::string parameters = fore_parameters(colour);
            if (prefix_resets(fore_prefix(colour)) && door.current_back != BLACK)
                parameters += back_parameter(door.current_back);
            send_raw(sgr(parameters));
        }
    }
    door.current_fore = static_cast<std::uint8_t>(colour);
}

// Background 0..7 for both screens.
void set_back(int colour)
{
    if (colour < 0 || colour > MAX_BACK || colour == door.current_back)
        return;
    if (!door.local_screen_off)
        set_local_back(colour);
    door.current_back = static_cast<std::uint8_t>(colour);
    if (door.local_mode)
        return;
    if (door.current_fore == NORMAL_FORE && colour == BLACK)
        send_raw(RESET_SEQUENCE);
    else
        send_raw(sgr(std::to_string(ANSI_BACK[colour])));
}

// Foreground and background at once, in one sequence when both change.
void set_colour(int fore, int back)
{
    if (fore < 0 || fore > MAX_FORE || back < 0 || back > MAX_BACK)
        return;
    bool fore_differs = fore != door.current_fore;
    bool back_differs = back != door.current_back;
    if (!fore_differs || !back_differs) {
        if (fore_differs)
            set_fore(fore);
        else if (back_differs)
            set_back(back);
        return;
    }
    if (!door.local_screen_off) {
        set_local_fore(fore);
        set_local_back(back);
    }
    if (!door.local_mode) {
        if (fore == NORMAL_FORE && back == BLACK) {
            send_raw(RESET_SEQUENCE);
        } else {
            std::string parameters = fore_parameters(fore);
            if (!(prefix_resets(fore_prefix(fore)) && back == BLACK))
                parameters += back_parameter(back);
            send_raw(sgr(parameters));
        }
    }
    door.current_fore = static_cast<std::uint8_t>(fore);
    door.current_back = static_cast<std::uint8_t>(back);
}

// Clears both screens; with the local screen off only the notice stays.
void clear_screen()
{
    if (!door.local_mode)
        send_raw(CLEAR_AND_HOME);
    if (door.local_screen_off) {
        set_local_fore(door.status_fore);
        set_local_back(door.status_back);
    }
    console_clear_window();
    if (door.local_screen_off)
        show_local_screen_off_notice();
}

// Clears from the cursor to the end of the line on both screens.
void clear_to_eol()
{
    if (!door.local_mode)
        send_raw("\x1b[K");
    console_clear_to_eol();
}

// Cursor position on both screens; the caller's sequence is row first.
void goto_xy(int column, int row)
{
    console_goto(column, row);
    if (!door.local_mode)
        send_raw(std::string(1, ESC) + "[" + std::to_string(row) + ";" + std::to_string(column) + "f");
}
