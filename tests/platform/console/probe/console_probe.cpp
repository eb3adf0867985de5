// console_probe: a small program for the console's tests on a real terminal.
// It draws control bytes, colours and box characters, sounds one bell, then
// writes the code of every key it reads until "q" ends it with exit code 0;
// "r" first recolours three letters inside the row of colours, the text
// unchanged.
#include <string>

#include "platform/console/console.h"
#include "platform/process/process.h"

namespace {

// The screen the tests look at.
void draw_probe_screen()
{
    console_write_line("Glyphs: \x01\x0E\xC9\xCD\xBB\xDB\x7F|");
    console_write_line("Escape: \x1B[31mX");
    console_write_char('\a');
    console_set_fore(14);
    console_set_back(1);
    console_write_text("Colour");
    console_set_fore(16 + 12);
    console_write_text("Blink");
    console_set_fore(7);
    console_set_back(0);
    console_write_line();
    console_write_line("Ready");
}

// "lou" of "Colour" in light green on red, the cursor and colours kept.
void recolour_inside_row()
{
    int column = console_cursor_column();
    int row = console_cursor_row();
    std::uint8_t attribute = console_attribute();
    console_goto(3, 3);
    console_set_fore(10);
    console_set_back(4);
    console_write_text("lou");
    console_set_attribute(attribute);
    console_goto(column, row);
}

// Echoes key codes in decimal until "q".
void echo_key_codes()
{
    console_write_text("Keys:");
    for (std::uint8_t key = console_read_key(); key != 'q'; key = console_read_key()) {
        if (key == 'r')
            recolour_inside_row();
        console_write_text(" " + std::to_string(key));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return run_program(argc, argv, [] {
        draw_probe_screen();
        echo_key_codes();
    });
}
