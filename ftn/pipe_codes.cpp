// Pipe codes and the door's colour codes.
//
// Deliberate: only the fifteen foreground colours the door has codes for
// cross over; black and the backgrounds are dropped rather than shown as
// text, as a caller on another board never meant "|16" to be read. A "|"
// with anything but two digits after it is plain text. A caller's literal
// "|12" on our wall does become a colour on the other boards: the format has
// no escape for it.
#include "ftn/pipe_codes.h"

#include "door/colour_code_table.h"

namespace {

constexpr char PIPE_MARK = '|';
constexpr int PIPE_CODE_LENGTH = 3;
constexpr int DELETE_CHARACTER = 0x7F;

// A control character: below the blank, or DEL.
bool is_control_character(char character)
{
    const auto byte = static_cast<unsigned char>(character);
    return byte < ' ' || byte == DELETE_CHARACTER;
}

bool is_digit(char character)
{
    return character >= '0' && character <= '9';
}

// The number of the pipe code at the position, or -1 when none starts there.
int pipe_code_at(std::string_view text, std::size_t position)
{
    if (position + 2 >= text.size() || text[position] != PIPE_MARK || !is_digit(text[position + 1]) ||
        !is_digit(text[position + 2])) {
        return -1;
    }
    return (text[position + 1] - '0') * 10 + (text[position + 2] - '0');
}

// "|NN" for a colour.
std::string pipe_code(int colour)
{
    return {PIPE_MARK, static_cast<char>('0' + colour / 10), static_cast<char>('0' + colour % 10)};
}

// The door's code character for a PC colour, or 0 when the door has none.
char code_character_for(int colour)
{
    for (const ColourCode& code : COLOUR_CODES) {
        if (code.colour == colour) {
            return code.code_character;
        }
    }
    return 0;
}

// The length of the door code at the position (a grave accent and its
// character), 0 when none starts there.
std::size_t door_code_length(std::string_view text, std::size_t position)
{
    return position + 1 < text.size() && text[position] == COLOUR_CODE_MARK &&
                   find_colour_code(text[position + 1]) != nullptr
               ? 2
               : 0;
}

// The length of the pipe code at the position, 0 when none starts there.
std::size_t pipe_code_length(std::string_view text, std::size_t position)
{
    return pipe_code_at(text, position) >= 0 ? PIPE_CODE_LENGTH : 0;
}

// Cuts coded text into pieces of at most width characters; a piece after
// the first begins with the last code of the one before, unless it begins
// with a code of its own.
std::vector<std::string> split_coded_text(std::string_view text, std::size_t width,
                                          std::size_t (*code_length_at)(std::string_view, std::size_t))
{
    std::vector<std::string> pieces(1);
    std::string colour_in_force;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t code_length = code_length_at(text, position);
        const std::size_t length = code_length != 0 ? code_length : 1;
        if (pieces.back().size() + length > width) {
            pieces.push_back(code_length != 0 ? std::string() : colour_in_force);
        }
        const std::string_view token = text.substr(position, length);
        pieces.back() += token;
        if (code_length != 0) {
            colour_in_force = token;
        }
        position += length;
    }
    return pieces;
}

}  // namespace

// Each door code as its pipe code, control characters as blanks.
std::string door_line_to_pipe_text(std::string_view coded_line)
{
    std::string pipe_text;
    auto add_piece = [&pipe_text](std::string_view piece) {
        for (char character : piece) {
            pipe_text += is_control_character(character) ? ' ' : character;
        }
    };
    std::string_view rest = walk_colour_codes(
        coded_line, add_piece, [&pipe_text](const ColourCode& code) { pipe_text += pipe_code(code.colour); });
    add_piece(rest);
    return pipe_text;
}

// Each foreground pipe code as the door's code; the rest as described.
std::string pipe_text_to_door_line(std::string_view pipe_text)
{
    std::string line;
    for (std::size_t position = 0; position < pipe_text.size();) {
        if (const int colour = pipe_code_at(pipe_text, position); colour >= 0) {
            if (const char code = code_character_for(colour)) {
                line += {COLOUR_CODE_MARK, code};
            }
            position += PIPE_CODE_LENGTH;
            continue;
        }
        const char character = pipe_text[position++];
        if (!is_control_character(character) && character != COLOUR_CODE_MARK) {
            line += character;
        }
    }
    return line;
}

// Pipe text in pieces of at most width characters.
std::vector<std::string> split_pipe_text(std::string_view pipe_text, std::size_t width)
{
    return split_coded_text(pipe_text, width, pipe_code_length);
}

// A door line in pieces of at most width characters.
std::vector<std::string> split_door_line(std::string_view coded_line, std::size_t width)
{
    return split_coded_text(coded_line, width, door_code_length);
}
