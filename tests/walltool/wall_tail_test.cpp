// The last rows of a wall found from its end are the rows a reading from its
// start gives: walls whose bytes allow a later start and walls whose bytes
// reach back (cursor moves, clears, an end mark far back, colours without a
// reset), each asked for a few rows and for more than are kept at once.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"
#include "wall/last_rows.h"
#include "wall/wall_tail.h"

namespace {

// A door's line with its colour codes as the ANSI wall holds them.
std::string door_line(int number)
{
    return "\x1b[0;3" + std::to_string(number % 8) + "mLine " + std::to_string(number) + " \x1b[1;3" +
           std::to_string((number + 3) % 8) + "mof the wall\r\n";
}

std::string door_lines(int from, int count)
{
    std::string lines;
    for (int number = from; number < from + count; ++number)
        lines += door_line(number);
    return lines;
}

std::string repeated(const std::string& text, int times)
{
    std::string result;
    for (int time = 0; time < times; ++time)
        result += text;
    return result;
}

// The rows as a reading from the start keeps them: every row, the last
// count of them.
std::vector<std::string> rows_from_start(const std::string& wall, std::size_t count)
{
    std::vector<std::string> rows;
    read_wall_text(wall, [&rows](const WallRow& row) {
        rows.emplace_back(reinterpret_cast<const char*>(row.data()), sizeof row);
    });
    if (rows.size() > count)
        rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(count));
    return rows;
}

// The rows LastWallRows gives for the wall written to a file.
std::vector<std::string> last_rows(const TemporaryDirectory& directory, const std::string& wall, std::size_t count)
{
    write_file(directory.file_path("WALL.ANS"), wall);
    std::vector<std::string> rows;
    LastWallRows(directory.file_path("WALL.ANS"), count).read([&rows](const WallRow& row) {
        rows.emplace_back(reinterpret_cast<const char*>(row.data()), sizeof row);
    });
    return rows;
}

// Where the reading of the last count rows starts.
off_t tail_start(const TemporaryDirectory& directory, const std::string& wall, std::size_t count)
{
    write_file(directory.file_path("WALL.ANS"), wall);
    OpenWall open;
    off_t end = 0;
    off_t start = 0;
    bool any_reset = false;
    EXPECT_EQ(open_wall(open, directory.file_path("WALL.ANS")), 0);
    EXPECT_EQ(wall_data_end(open, end, any_reset), 0);
    EXPECT_EQ(find_wall_tail_start(open, end, count, start), 0);
    return start;
}

struct TailCase {
    const char* name;
    std::string wall;
    bool from_the_end;  // for 10 rows
};

const std::string MANY = door_lines(0, 1500);

const TailCase TAIL_CASES[] = {
    {"door lines", MANY, true},
    {"door lines after art with a background", "\x1b[44m" + std::string(90, '#') + "\r\n" + MANY, true},
    {"bright codes only after a background", "\x1b[0;44mblue\r\n" + std::string(3000, '\n') +
                                                 std::string(200, 'x') + "\x1b[1;33myellow\r\n",
     false},
    {"bright colour after a background",
     "\x1b[0;44mblue\r\n" + repeated("still blue\r\n", 300) + "\x1b[1;33m" + repeated("on blue\r\n", 100), false},
    {"background bleeds into the next lines", MANY + "\x1b[0;44mblue\r\nplain\r\n\x1b[0;32mgreen\r\n", true},
    {"cursor up near the end", MANY + "\x1b[5Aover\r\n" + door_lines(0, 3), false},
    {"screen cleared near the end", MANY + "\x1b[2J" + door_lines(0, 30), false},
    {"screen cleared far enough back", MANY + "\x1b[2J" + door_lines(0, 100), true},
    {"clear as a colour near the end", MANY + "\x1b[0;2m" + door_lines(0, 3), false},
    {"saved and restored cursor", MANY + "\x1b[s" + door_lines(0, 5) + "\x1b[uback\r\n", false},
    {"cursor placed", MANY + "\x1b[10;5Hplaced\r\n" + door_lines(0, 100), true},
    {"end mark far back", door_lines(0, 200) + "\x1a" + MANY, false},
    {"end mark near the end", MANY + "\x1a" + door_lines(0, 5), true},
    {"lines longer than the screen", MANY + std::string(200, 'w') + "\r\n" + door_lines(0, 60), true},
    {"blank lines at the end", MANY + std::string(60, '\n'), true},
    {"blank lines then a line", MANY + std::string(40, '\n') + door_line(7), true},
    {"line feeds alone", "\x1b[0;32m" + std::string(2000, 'a') + std::string(2000, '\n'), false},
    {"sequence broken by a line end", MANY + "ab\x1b[1;3\r\ncd\r\n" + door_lines(0, 3), false},
    {"sequence cut at the end", MANY + "\x1b[1;3", false},
    {"tabs and backspaces", MANY + "a\tb\bc\r\n\x1b[0;33m\t\tx\b\by\r\n" + door_lines(0, 30), true},
    {"three-digit number", MANY + "\x1b[0;133m" + door_lines(0, 3), false},
    {"form feed", MANY + "\x0c" + door_lines(0, 100), true},
    {"fewer lines than asked", door_lines(0, 5), false},
};

TEST(WallTail, LastRowsFromTheEndAreTheRowsFromTheStart)
{
    TemporaryDirectory directory;
    for (const TailCase& tail : TAIL_CASES) {
        for (std::size_t count : {1, 10, 30, 1200}) {
            EXPECT_EQ(last_rows(directory, tail.wall, count), rows_from_start(tail.wall, count))
                << tail.name << ", " << count << " rows";
        }
        EXPECT_EQ(tail_start(directory, tail.wall, 10) != 0, tail.from_the_end) << tail.name;
    }
}

// Walls larger than the first window read from the end, with many rows
// asked for: the window is sized by the line feeds per byte it has seen,
// also where the lines further back are longer or shorter.
TEST(WallTail, ManyRowsOfALargeWallAreReadFromTheEnd)
{
    const std::string long_lines = repeated("\x1b[0;32m" + std::string(70, 'l') + "\x1b[1;33m" + std::string(70, 'L') + "\r\n", 6000);
    const std::string short_lines = repeated("\x1b[0;35ms\r\n", 30000);
    const struct {
        const char* name;
        std::string wall;
    } walls[] = {
        {"door lines throughout", door_lines(0, 40000)},
        {"longer lines further back", long_lines + door_lines(0, 8000)},
        {"shorter lines further back", short_lines + door_lines(0, 8000)},
    };
    TemporaryDirectory directory;
    for (const auto& wall : walls) {
        for (std::size_t count : {3000, 7000}) {
            EXPECT_EQ(last_rows(directory, wall.wall, count), rows_from_start(wall.wall, count))
                << wall.name << ", " << count << " rows";
            EXPECT_NE(tail_start(directory, wall.wall, count), 0) << wall.name << ", " << count << " rows";
        }
    }
}

// Walls of random pieces: door lines, lines without a colour, colours with
// and without a reset, backgrounds, cursor moves, clears, long and blank
// lines, bare line feeds and now and then an end mark.
TEST(WallTail, RandomWallsGiveTheSameLastRowsBothWays)
{
    const std::vector<std::string> pieces = {
        door_line(1), door_line(2), door_line(5), "plain text\r\n", "\x1b[1;36mbright\r\n",
        "\x1b[0;41mred ground\r\n", "\x1b[44m", "\x1b[5m", "\x1b[0m", "\x1b[3A", "\x1b[2B", "\x1b[4C", "\x1b[2D",
        "\x1b[K", "\x1b[2J", "\x1b[12;40H", "\x1b[s", "\x1b[u", std::string(100, '=') + "\r\n", "\r\n", "\n",
        "\t", "\b", "\x1b[1;3", "\x1b[0;02m", "\x0c", "\x1a"};
    std::mt19937 random(32);
    TemporaryDirectory directory;
    for (int round = 0; round < 60; ++round) {
        std::string wall;
        const int length = 50 + static_cast<int>(random() % 400);
        for (int piece = 0; piece < length; ++piece) {
            const std::size_t index = random() % (pieces.size() * 4);
            // Door lines most of the time, as on a real wall; an end mark rarely.
            if (index >= pieces.size())
                wall += door_line(piece);
            else if (pieces[index] != "\x1a" || random() % 8 == 0)
                wall += pieces[index];
        }
        for (std::size_t count : {3, 10, 60}) {
            EXPECT_EQ(last_rows(directory, wall, count), rows_from_start(wall, count))
                << "round " << round << ", " << count << " rows";
        }
    }
}

}  // namespace
