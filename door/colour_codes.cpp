// The colour-code language at work.
//
// Deliberate: to the caller a code goes through set_fore, so he receives the
// shortest sequence for the change (nothing when the colour is already in
// force); into a file every code becomes its complete fixed sequence, so each
// line of an ANSI wall shows right wherever a reader starts.
#include "door/colour_codes.h"

#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "platform/dos/dos_file.h"
#include "wall/colour_code_table.h"

namespace {

constexpr char IGNORED_KEY = '&';

}  // namespace

// Shows a coded text to the caller and locally with its colours, and ends the line.
void write_coded_line(std::string_view text)
{
    const std::string_view rest = walk_colour_codes(
        text, [](std::string_view piece) { write_text(piece); },
        [](const ColourCode& code) { set_fore(code.colour); });
    write_line(rest);
}

// Appends a coded text to a file with every code as its ANSI sequence, and ends the line.
void write_coded_file_line(TextFile& file, std::string_view text)
{
    text_write_line(file, ansi_file_text(text));
}

// The text without its colour codes.
std::string strip_codes(std::string_view text)
{
    return strip_colour_codes(text);
}

// Waits for any key but "&".
void wait_any_key()
{
    while (get_key() == IGNORED_KEY) {
    }
}
