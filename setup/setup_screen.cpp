// The setup program's screen kit: windows from their table entries, the local
// writer of colour-coded lines and the key reads.
//
// Deliberate choices:
// - The coded writer uses the door's own code table and walk, so a text shows
//   the same colours in both programs; a code changes only the foreground.
// - An extended key (0 and its scan code) is taken as one key. Left in the
//   buffer, its scan code would read as a letter: PgDn (81, "Q") would quit
//   the menu, PgUp (73, "I") start the path editor, Shift-F6 (89, "Y") answer
//   the next Y/N question.
#include "setup/setup_screen.h"

#include "platform/console/console.h"
#include "platform/console/window_kit.h"
#include "wall/colour_code_table.h"

namespace {

constexpr int FRAME_SINGLE_LINE = 1;
constexpr std::uint8_t NO_SHADOW_ATTRIBUTE = 0;
constexpr int NO_SHADOW = 0;
constexpr bool GROW = true;

}  // namespace

// Opens a window of the table in its colours.
void open_setup_window(const SetupWindow& window)
{
    const std::uint8_t attribute = text_attribute(window.fore, window.back);
    open_window(window.top, window.left, window.height, window.width, attribute, attribute,
                FRAME_SINGLE_LINE, NO_SHADOW_ATTRIBUTE, NO_SHADOW, GROW);
}

// Writes the pieces of a coded text, each code setting the text colour, and
// ends the line.
void setup_write_coded(std::string_view text)
{
    const std::string_view rest = walk_colour_codes(
        text, [](std::string_view piece) { console_write_text(piece); },
        [](const ColourCode& code) { console_set_fore(code.colour); });
    console_write_line(rest);
}

// Writes a table of coded lines.
void setup_write_lines(std::span<const std::string_view> lines)
{
    for (std::string_view line : lines)
        setup_write_coded(line);
}

// One key without echo, an extended key with its scan code.
std::uint8_t read_setup_key()
{
    const std::uint8_t key = console_read_key();
    if (key == EXTENDED_KEY)
        console_read_key();
    return key;
}

// Waits until a key other than "&" is pressed.
void setup_wait_key()
{
    while (read_setup_key() == IGNORED_KEY) {
    }
}
