// Fuzzes the wall tool's reading of a wall and its four ways of writing a
// row: whatever the bytes, each row written is no longer than its bound.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "wall/html_writer.h"
#include "wall/last_rows.h"
#include "wall/wall_reader.h"
#include "walltool/json_writer.h"

namespace {

constexpr std::size_t HTML_ROW_BOUND = 80 * 48;
constexpr std::size_t JSON_ROW_BOUND = 80 * 128;
constexpr std::size_t ANSI_ROW_BOUND = 80 * 24;

// Stops the run when a written row is longer than its bound.
void check_bound(const std::string& written, std::size_t bound)
{
    if (written.size() > bound)
        std::abort();
}

// Writes a row into the text, which the rows of a read share as the tool's
// commands do, and checks its bound.
template <typename Writer>
void check_row(std::string& text, std::size_t bound, Writer write)
{
    text.clear();
    write(text);
    check_bound(text, bound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_start();
    std::string_view wall(reinterpret_cast<const char*>(data), size);
    fuzz_run([wall] {
        std::size_t rows = 0;
        std::string text;
        read_wall_text(wall, [&rows, &text](const WallRow& row) {
            ++rows;
            const ShownRow shown = shown_row(row);
            check_row(text, HTML_ROW_BOUND, [&shown](std::string& row_text) {
                append_html_row(row_text, shown);
            });
            check_row(text, JSON_ROW_BOUND, [&shown, rows](std::string& row_text) {
                append_json_row(row_text, rows, shown);
            });
            check_row(text, ANSI_ROW_BOUND, [&shown](std::string& row_text) {
                append_ansi_row(row_text, shown);
            });
            check_row(text, SCREEN_COLUMNS, [&shown](std::string& row_text) {
                append_plain_row(row_text, shown);
            });
        });
        // Every byte moves the screen on by a row at most, and the last
        // screen adds its rows once.
        if (rows > wall.size() + SCREEN_ROWS)
            std::abort();
        wall_line_text(wall.substr(0, 300));
    });
    return 0;
}
