// The colour-code table's look-up and the one walk over a coded text that the
// door's writers and the setup program share.
//
// Deliberate: a grave accent that no code character follows (or that stands
// last) is dropped together with the character after it, exactly as the plain
// copies drop it, so the coloured and the plain forms of a line always show
// the same characters.
#include "wall/colour_code_table.h"

#include <algorithm>

namespace {

constexpr char ESCAPE = 27;

}  // namespace

// The code for a code character, or nullptr when it is none of the fifteen.
const ColourCode* find_colour_code(char code_character)
{
    const auto found = std::ranges::find(COLOUR_CODES, code_character, &ColourCode::code_character);
    return found == COLOUR_CODES.end() ? nullptr : &*found;
}

// Hands the plain pieces and the codes of a text over in order; answers the
// text after the last grave accent.
std::string_view walk_colour_codes(std::string_view text,
                                   const std::function<void(std::string_view)>& write_piece,
                                   const std::function<void(const ColourCode&)>& apply_code)
{
    for (auto mark = text.find(COLOUR_CODE_MARK); mark != std::string_view::npos;
         mark = text.find(COLOUR_CODE_MARK)) {
        if (mark > 0) {
            write_piece(text.substr(0, mark));
        }
        const bool has_next = mark + 1 < text.size();
        if (const ColourCode* code = has_next ? find_colour_code(text[mark + 1]) : nullptr) {
            apply_code(*code);
        }
        text.remove_prefix(std::min(mark + 2, text.size()));
    }
    return text;
}

// The text without its codes.
std::string strip_colour_codes(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t position = 0; position < text.size(); ++position) {
        if (text[position] == COLOUR_CODE_MARK) {
            ++position;
        } else {
            plain += text[position];
        }
    }
    return plain;
}

// Every code of the text as its ANSI sequence.
std::string ansi_file_text(std::string_view text)
{
    std::string line;
    const std::string_view rest = walk_colour_codes(
        text, [&](std::string_view piece) { line += piece; },
        [&](const ColourCode& code) {
            line += ESCAPE;
            line += code.file_sequence;
        });
    line += rest;
    return line;
}
