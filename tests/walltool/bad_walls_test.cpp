// Walls that are not what a door writes (binary junk, no line ends, endless
// line feeds, a sequence that never ends): every subcommand comes through,
// its output no longer than the lines asked for allow, and free of control
// bytes that would act on a reader's terminal.
#include <gtest/gtest.h>

#include "tests/walltool/wall_node.h"

namespace {

using BadWalls = WallNode;

constexpr std::size_t ROWS = 100;
constexpr std::size_t MEGABYTE = 1 << 20;

// Every byte value, again and again.
std::string every_byte(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 256);
    return bytes;
}

// Whether the text has control bytes other than the allowed ones; in an
// ANSI file an ESC may only open a "[...m" sequence.
bool has_stray_controls(const std::string& text, std::string_view allowed, bool sequences)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (sequences && byte == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
            i = text.find('m', i);
            if (i == std::string::npos)
                return true;
            continue;
        }
        if ((byte < 0x20 || byte == 0x7f) && allowed.find(text[i]) == std::string_view::npos)
            return true;
    }
    return false;
}

TEST_F(BadWalls, OutputStaysBoundedAndClean)
{
    const struct {
        const char* name;
        std::string wall;
    } walls[] = {
        {"every byte value", every_byte(MEGABYTE)},
        {"no line end at all", std::string(MEGABYTE, 'x')},
        {"nothing but line feeds", std::string(MEGABYTE, '\n')},
        {"a sequence that never ends", "\x1b[" + std::string(MEGABYTE, '1') + "Hello\r\n"},
        {"sequences cut one after another", [] {
             std::string wall;
             for (int i = 0; i < 5000; ++i)
                 wall += std::string("\x1b[1;3") + "\x1b[0;3" + std::to_string(i % 8) + "mx\x1b";
             return wall;
         }()},
    };
    const struct {
        const char* subcommand;
        std::size_t row_bound;   // bytes a row can take at most
        std::string_view allowed;
        bool sequences;
    } outputs[] = {
        {"html", 80 * 48, "\n", false},
        {"json", 80 * 128, "\n", false},
        {"ansi", 80 * 24, "\r\n", true},
        {"ascii", 82, "\r\n", false},
    };
    for (const auto& wall : walls) {
        write_walls(wall.wall, wall.wall);
        for (const auto& form : outputs) {
            ASSERT_EQ(run_tool(form.subcommand, {"--last", std::to_string(ROWS)}), 0)
                << wall.name << ", " << form.subcommand;
            EXPECT_LE(output.size(), ROWS * form.row_bound + 4096) << wall.name << ", " << form.subcommand;
            EXPECT_FALSE(has_stray_controls(output, form.allowed, form.sequences))
                << wall.name << ", " << form.subcommand;
        }
    }
}

}  // namespace
