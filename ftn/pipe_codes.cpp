// Pipe codes and the door's colour codes.
//
// Deliberate: only the fifteen foreground colours the door has codes for
// cross over; black and the backgrounds are dropped rather than shown as
// text, as a caller on another board never meant "|16" to be read. A "|"
// with anything but two digits after it is plain text. A caller's literal
// "|12" on our wall does become a colour on the other boards: the format has
// no escape for it.
#include "ftn/pipe_codes.h"

#include "wall/colour_code_table.h"

namespace {

constexpr char PIPE_MARK = '|';
constexpr int PIPE_CODE_LENGTH = 3;
constexpr int DELETE_CHARACTER = 0x7F;
constexpr char TAB = '\t';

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

using CodeLengthAt = std::size_t (*)(std::string_view, std::size_t);

// One code, or one character, of a coded text.
struct CodedToken {
    std::string_view text;
    bool is_code;
};

// Where a piece ends (the token after its last) and where the next begins:
// one token further when the cut drops a blank.
struct PieceCut {
    std::size_t end;
    std::size_t next;
};

// The text in codes and characters.
std::vector<CodedToken> coded_tokens(std::string_view text, CodeLengthAt code_length_at)
{
    std::vector<CodedToken> tokens;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t code_length = code_length_at(text, position);
        const std::size_t length = code_length != 0 ? code_length : 1;
        tokens.push_back({text.substr(position, length), code_length != 0});
        position += length;
    }
    return tokens;
}

bool is_blank(const CodedToken& token)
{
    return !token.is_code && token.text == " ";
}

// The cut of the piece that starts at first and has room characters: at
// the last blank that fits and follows a shown character, else where the
// room ends; a piece takes at least one token.
PieceCut piece_cut(const std::vector<CodedToken>& tokens, std::size_t first, std::size_t room)
{
    std::size_t length = 0;
    std::size_t last_blank = first;
    bool shown_before = false;
    std::size_t index = first;
    for (; index < tokens.size(); ++index) {
        const CodedToken& token = tokens[index];
        if (index > first && length + token.text.size() > room) {
            break;
        }
        length += token.text.size();
        if (is_blank(token) && shown_before) {
            last_blank = index;
        }
        shown_before = shown_before || !token.is_code;
    }
    if (index == tokens.size()) {
        return {index, index};
    }
    if (is_blank(tokens[index]) && shown_before) {
        return {index, index + 1};
    }
    if (last_blank != first) {
        return {last_blank, last_blank + 1};
    }
    return {index, index};
}

// Cuts coded text into pieces of at most width characters, at a blank where
// one fits (the blank dropped: readers join the pieces with one); a piece
// after the first begins with the last code before it, unless it begins
// with a code of its own.
std::vector<std::string> split_coded_text(std::string_view text, std::size_t width, CodeLengthAt code_length_at)
{
    const std::vector<CodedToken> tokens = coded_tokens(text, code_length_at);
    std::vector<std::string> pieces;
    std::string_view colour_in_force;
    std::size_t first = 0;
    do {
        std::string piece;
        if (first < tokens.size() && !tokens[first].is_code) {
            piece = colour_in_force;
        }
        const PieceCut cut = piece_cut(tokens, first, width > piece.size() ? width - piece.size() : 0);
        for (std::size_t index = first; index < cut.next; ++index) {
            if (index < cut.end) {
                piece += tokens[index].text;
            }
            if (tokens[index].is_code) {
                colour_in_force = tokens[index].text;
            }
        }
        pieces.push_back(std::move(piece));
        first = cut.next;
    } while (first < tokens.size());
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
        if (character == TAB) {
            line += ' ';
        } else if (!is_control_character(character) && character != COLOUR_CODE_MARK) {
            line += character;
        }
    }
    return line;
}

// The text less every "|NN".
std::string without_pipe_codes(std::string_view pipe_text)
{
    std::string text;
    for (std::size_t position = 0; position < pipe_text.size();) {
        const std::size_t code_length = pipe_code_length(pipe_text, position);
        if (code_length == 0) {
            text += pipe_text[position];
        }
        position += code_length != 0 ? code_length : 1;
    }
    return text;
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
