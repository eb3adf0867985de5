// The local ANSI interpreter: a small subset of the ANSI control sequences
// (cursor moves, save and restore, clears, SGR colours) acted on the local text
// window, every other character written as it is.
//
// Deliberate choices:
// - The character after a lone ESC (an ESC not followed by "[") is written as
//   an ordinary character after the ESC's glyph, so nothing a file holds is
//   lost from the sysop's copy.
// - Numbers are read as one or two digits only and J is handled like m, so
//   the local copy of old ANSI art looks as it always has.
// - A tab writes at most eight spaces, which is all it can need in the door's
//   80-column window, so a narrow window can never make it loop.
#include "console/ansi_local.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/console/console.h"

AnsiLocalState ansi_local;

namespace {

constexpr char FORM_FEED = 0x0C;
constexpr char TAB = 0x09;
constexpr char ESCAPE = 0x1B;
constexpr char CARRIAGE_RETURN = 0x0D;
constexpr char SHIFT_OUT = 0x0E;  // ends a sequence that is written out as text
constexpr std::size_t SEQUENCE_LIMIT = 255;
constexpr int TAB_STOP = 8;
constexpr int BLINKING = 16;      // added to a console foreground to make it blink
constexpr int LAST_ROW = 25;
constexpr int LAST_COLUMN = 80;

// PC colours for the ANSI colour indexes: 0..7 normal, 8..15 bright.
constexpr std::array<std::uint8_t, 16> ANSI_TO_PC_COLOUR = {
    0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

constexpr std::string_view FINAL_CHARACTERS = "ABCDHJKfkmsu\x0E";


// Whether the character is a decimal digit.
bool is_digit(char character)
{
    return character >= '0' && character <= '9';
}

// The character at a 1-based position of the sequence, or 0 beyond its end.
char sequence_at(std::size_t position)
{
    const std::string& sequence = ansi_local.ansi_sequence;
    return position >= 1 && position <= sequence.size() ? sequence[position - 1] : '\0';
}

// The number of one or two digits at a 1-based position, or -1 when no digit
// stands there; the position moves onto the second digit of a two-digit number.
int read_number(std::size_t& position)
{
    if (!is_digit(sequence_at(position))) {
        return -1;
    }
    int number = sequence_at(position) - '0';
    if (is_digit(sequence_at(position + 1))) {
        ++position;
        number = number * 10 + (sequence_at(position) - '0');
    }
    return number;
}

// The number at position 2 (the count of a cursor move), 1 when there is none.
int move_count()
{
    std::size_t position = 2;
    const int number = read_number(position);
    return number < 0 ? 1 : number;
}

// Console foreground for an ANSI colour index, bright and blinking as asked.
void set_foreground(int ansi_index, bool bright, bool blinking)
{
    const int colour = ANSI_TO_PC_COLOUR[ansi_index + (bright ? 8 : 0)];
    console_set_fore(blinking ? colour + BLINKING : colour);
}

// One SGR parameter.
void apply_attribute(int parameter)
{
    AnsiLocalState& state = ansi_local;
    if (parameter == 0) {
        state.ansi_bold = false;
        state.ansi_blink = false;
        state.ansi_reset_seen = true;
        state.ansi_attr_seen = true;
    } else if (parameter == 1) {
        state.ansi_bold = true;
    } else if (parameter == 2) {
        console_clear_window();
        state.ansi_attr_seen = true;
    } else if (parameter == 5) {
        state.ansi_blink = true;
        state.ansi_attr_seen = true;
    } else if (parameter >= 30 && parameter <= 37) {
        state.ansi_fore = static_cast<std::uint8_t>(parameter - 30);
        state.ansi_fore_seen = true;
        state.ansi_attr_seen = true;
        set_foreground(state.ansi_fore, state.ansi_bold, state.ansi_blink);
    } else if (parameter >= 40 && parameter <= 47) {
        console_set_back(ANSI_TO_PC_COLOUR[parameter - 40]);
        state.ansi_back_seen = true;
        state.ansi_attr_seen = true;
    }
}

// The colours a reset leaves, given what else the sequence set.
void settle_after_reset()
{
    AnsiLocalState& state = ansi_local;
    if (!state.ansi_fore_seen && !state.ansi_back_seen) {
        console_set_fore(7);
        console_set_back(0);
        state.ansi_fore = 7;
    }
    if (!state.ansi_fore_seen && state.ansi_back_seen) {
        console_set_fore(7);
        state.ansi_fore = 7;
    }
    if (state.ansi_bold && !state.ansi_fore_seen) {
        set_foreground(state.ansi_fore, true, false);
    }
    if (state.ansi_blink && !state.ansi_fore_seen) {
        set_foreground(state.ansi_fore, false, true);
    }
    if (state.ansi_blink && state.ansi_bold && !state.ansi_fore_seen) {
        set_foreground(state.ansi_fore, true, true);
    }
    if (state.ansi_fore_seen && !state.ansi_back_seen) {
        console_set_back(0);
    }
}

// The attribute procedure of the final characters m and J.
void interpret_attributes()
{
    AnsiLocalState& state = ansi_local;
    for (std::size_t position = 2; position < state.ansi_sequence.size(); ++position) {
        const int parameter = read_number(position);
        if (parameter >= 0) {
            apply_attribute(parameter);
        }
    }
    if (state.ansi_reset_seen) {
        settle_after_reset();
    }
    if (!state.ansi_attr_seen) {
        set_foreground(state.ansi_fore, true, false);
    }
    if (state.ansi_bold && !state.ansi_fore_seen) {
        set_foreground(state.ansi_fore, true, false);
    }
    state.ansi_reset_seen = false;
    state.ansi_attr_seen = false;
    state.ansi_fore_seen = false;
    state.ansi_back_seen = false;
}

// Cursor position of H and f: row at position 2, column behind it.
void interpret_position()
{
    std::size_t position = 2;
    const int row_number = read_number(position);
    const int row = row_number < 0 ? 1 : row_number;
    std::size_t column_position = row_number < 0 ? 3 : position + 2;
    const int column_number =
        ansi_local.ansi_sequence.size() > column_position ? read_number(column_position) : -1;
    console_goto(column_number < 0 ? 1 : column_number, row);
}

// Moves the cursor by (columns, rows) when the target stays on the screen.
void move_cursor(int columns, int rows)
{
    const int column = console_cursor_column() + columns;
    const int row = console_cursor_row() + rows;
    if (column >= 1 && column <= LAST_COLUMN && row >= 1 && row <= LAST_ROW) {
        console_goto(column, row);
    }
}

// Acts on a complete sequence by its final character.
void interpret_sequence(char final_character)
{
    switch (final_character) {
    case 'K':
    case 'k':
        console_clear_to_eol();
        break;
    case 's':
        ansi_local.ansi_saved_column = static_cast<std::uint8_t>(console_cursor_column());
        ansi_local.ansi_saved_row = static_cast<std::uint8_t>(console_cursor_row());
        break;
    case 'u':
        console_goto(ansi_local.ansi_saved_column, ansi_local.ansi_saved_row);
        break;
    case 'A':
        move_cursor(0, -move_count());
        break;
    case 'B':
        move_cursor(0, move_count());
        break;
    case 'C':
        move_cursor(move_count(), 0);
        break;
    case 'D':
        move_cursor(-move_count(), 0);
        break;
    case 'H':
    case 'f':
        interpret_position();
        break;
    case 'm':
    case 'J':
        interpret_attributes();
        break;
    case SHIFT_OUT:
        console_write_line(ansi_local.ansi_sequence);
        break;
    default:
        break;
    }
}

// Spaces up to the next tab stop.
void write_tab()
{
    for (int written = 0; written < TAB_STOP; ++written) {
        console_write_char(' ');
        if (console_cursor_column() % TAB_STOP == 0) {
            break;
        }
    }
}

// An ESC that no "[" followed: it is written, bold and blink end, and the
// character after it is written as an ordinary one.
void abandon_escape(char character)
{
    AnsiLocalState& state = ansi_local;
    state.ansi_bold = false;
    state.ansi_blink = false;
    state.ansi_in_sequence = false;
    state.ansi_after_esc = false;
    state.ansi_sequence.clear();
    console_write_char(ESCAPE);
    console_write_char(character);
}

// A character the rule writes as it is whatever comes before it: neither a
// sequence nor one of the characters acted on outside sequences.
bool plain_text(char character)
{
    return !ansi_local.ansi_in_sequence && character != FORM_FEED && character != TAB &&
           character != ESCAPE;
}

// The character rule for every character but plain text: the three acted
// on outside sequences, and what a sequence holds.
[[gnu::noinline]] void interpret_char(char character)
{
    AnsiLocalState& state = ansi_local;
    if (character == FORM_FEED) {
        console_clear_window();
        return;
    }
    if (character == TAB) {
        write_tab();
        return;
    }
    if (character == ESCAPE) {
        state.ansi_in_sequence = true;
        state.ansi_after_esc = true;
        state.ansi_sequence.clear();
        return;
    }
    if (state.ansi_after_esc && character != '[') {
        abandon_escape(character);
        return;
    }
    state.ansi_after_esc = false;
    if (state.ansi_sequence.size() < SEQUENCE_LIMIT) {
        state.ansi_sequence += character;
    }
    if (character == CARRIAGE_RETURN) {
        state.ansi_in_sequence = false;
        state.ansi_sequence.clear();
        return;
    }
    if (ansi_is_final_character(character)) {
        state.ansi_in_sequence = false;
        interpret_sequence(character);
        state.ansi_sequence.clear();
    }
}

}  // namespace

// Back to the start state of a run: no sequence, no bold, no blink.
void ansi_reset()
{
    ansi_local.ansi_in_sequence = false;
    ansi_local.ansi_bold = false;
    ansi_local.ansi_blink = false;
    ansi_local.ansi_sequence.clear();
}

// The character rule: one character of the local copy. Plain text, nearly
// every character of a file, takes the short way.
void ansi_local_char(char character)
{
    if (plain_text(character))
        console_write_char(character);
    else
        interpret_char(character);
}

// The character rule for each character of a text.
void ansi_local_text(std::string_view text)
{
    std::ranges::for_each(text, ansi_local_char);
}

// Whether the character ends a sequence.
bool ansi_is_final_character(char character)
{
    return FINAL_CHARACTERS.find(character) != std::string_view::npos;
}
