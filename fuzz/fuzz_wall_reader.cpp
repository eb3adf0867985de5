// Fuzzes the wall tool's reading of a wall and its four ways of writing a
// row: whatever the bytes, each row written is no longer than its bound.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "walltool/html_writer.h"
#include "walltool/json_writer.h"
#include "walltool/last_rows.h"
#include "walltool/wall_reader.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_start();
    std::string_view wall(reinterpret_cast<const char*>(data), size);
    fuzz_run([wall] {
        std::size_t rows = 0;
        read_wall_text(wall, [&rows](const WallRow& row) {
            ++rows;
            check_bound(html_row(row), HTML_ROW_BOUND);
            check_bound(json_row(rows, row), JSON_ROW_BOUND);
            check_bound(ansi_row(row), ANSI_ROW_BOUND);
            check_bound(plain_row(row), SCREEN_COLUMNS);
        });
        // Every byte moves the screen on by a row at most, and the last
        // screen adds its rows once.
        if (rows > wall.size() + SCREEN_ROWS)
            std::abort();
        wall_line_text(wall.substr(0, 300));
    });
    return 0;
}
