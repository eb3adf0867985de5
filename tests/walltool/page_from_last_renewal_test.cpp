// A page renewed from its last renewal is byte for byte the page rendered
// whole, through a series of appends of every kind (door lines, lines
// without a reset, sequences split between appends, an end mark, art that
// moves the cursor or clears the screen, walls under and over the page's
// window), and a wall or page changed behind the renewal's back has the page
// rendered whole again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"
#include "wall/colour_code_table.h"
#include "wall/page_renewal.h"
#include "wall/wall_record.h"

namespace {

constexpr std::string_view TITLE = "Board One";

constexpr std::string_view CODE_CHARACTERS = "@29$%";

// A caller's line with two colour codes, as the door stores it.
std::string door_line(int number)
{
    const auto code = [](int index) { return std::string("`") + CODE_CHARACTERS[index % CODE_CHARACTERS.size()]; };
    return ansi_file_text(code(number) + "Line " + std::to_string(number) + " " + code(number + 3) + "of the wall") +
           "\r\n";
}

// Lines from the number given on.
std::string door_lines(int from, int count)
{
    std::string lines;
    for (int number = from; number < from + count; ++number)
        lines += door_line(number);
    return lines;
}

// Lines in bright colours that never reset them, read from the wall's start.
std::string lines_without_reset(int from, int count)
{
    std::string lines;
    for (int number = from; number < from + count; ++number)
        lines += "\x1b[1;3" + std::to_string(number % 8) + "mBright line " + std::to_string(number) + "\r\n";
    return lines;
}

// Appends to the wall as the door and the import do: its record carried.
void append_recorded(const std::string& wall, std::string_view bytes)
{
    const int descriptor = open(wall.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(descriptor, 0);
    const std::optional<WallRecord> before = current_wall_record(descriptor);
    ASSERT_EQ(write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    record_wall_append(descriptor, before, bytes);
    close(descriptor);
}

// Moves the file's modification time a second on, as a change made later
// than the last append would.
void touch_later(const std::string& path)
{
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    const timespec times[2] = {status.st_atim, {status.st_mtim.tv_sec + 1, status.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A wall's bytes, record and modification time, as a copy that keeps
// attributes (cp -a) holds them.
struct WallCopy {
    std::string bytes;
    std::string record;
    timespec modified{};
};

// Copies the wall with its record and time.
WallCopy copy_wall(const std::string& wall)
{
    WallCopy copy{read_file(wall), std::string(256, '\0')};
    const ssize_t length = getxattr(wall.c_str(), WALL_RECORD_ATTRIBUTE, copy.record.data(), copy.record.size());
    copy.record.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    struct stat status {};
    EXPECT_EQ(stat(wall.c_str(), &status), 0);
    copy.modified = status.st_mtim;
    return copy;
}

// Puts the copy back over the wall in place, as cp -a does.
void put_back(const std::string& wall, const WallCopy& copy)
{
    const int descriptor = open(wall.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_EQ(write(descriptor, copy.bytes.data(), copy.bytes.size()), static_cast<ssize_t>(copy.bytes.size()));
    ASSERT_EQ(fsetxattr(descriptor, WALL_RECORD_ATTRIBUTE, copy.record.data(), copy.record.size(), 0), 0);
    const timespec times[2] = {copy.modified, copy.modified};
    ASSERT_EQ(futimens(descriptor, times), 0);
    close(descriptor);
}

class PageFromLastRenewal : public ::testing::Test {
protected:
    // The page rendered whole now, into a file of its own.
    std::string whole_page(std::size_t most_rows, std::string_view title = TITLE)
    {
        std::filesystem::remove(directory_.file_path("whole.html"));
        EXPECT_EQ(renew_html_page(wall_, directory_.file_path("whole.html"), title, most_rows), PageRenewal::WHOLE);
        return read_file(directory_.file_path("whole.html"));
    }

    // Renews the page, expecting the way given, and compares it with the
    // page rendered whole.
    void expect_renewed(std::size_t most_rows, PageRenewal expected, const std::string& step,
                        std::string_view title = TITLE)
    {
        EXPECT_EQ(renew_html_page(wall_, page_, title, most_rows), expected) << step;
        EXPECT_EQ(read_file(page_), whole_page(most_rows, title)) << step;
        EXPECT_EQ(directory_entries(directory_.path()), (std::vector<std::string>{"WALL.ANS", "page.html", "whole.html"}))
            << step << ": nothing left beside the pages";
    }

    TemporaryDirectory directory_;
    const std::string wall_ = directory_.file_path("WALL.ANS");
    const std::string page_ = directory_.file_path("page.html");
};

struct Step {
    std::string appended;
    PageRenewal expected;
};

struct SeriesCase {
    const char* name;
    std::string wall;
    std::size_t most_rows;
    std::vector<Step> steps;
};

constexpr PageRenewal FROM_LAST = PageRenewal::FROM_LAST_RENEWAL;
constexpr PageRenewal WHOLE = PageRenewal::WHOLE;

TEST_F(PageFromLastRenewal, AppendsGiveThePageRenderedWhole)
{
    const std::vector<SeriesCase> cases = {
        {"door lines under the window", door_lines(0, 10), 1000,
         {{door_line(10), FROM_LAST}, {door_lines(11, 3), FROM_LAST}, {door_lines(14, 40), FROM_LAST}}},
        {"door lines over the window, read from a tail", door_lines(0, 200), 30,
         {{door_line(200), FROM_LAST}, {door_lines(201, 5), FROM_LAST}, {door_lines(206, 100), FROM_LAST}}},
        {"lines without a reset over the window", lines_without_reset(0, 100), 40,
         {{lines_without_reset(100, 1), FROM_LAST}, {lines_without_reset(101, 60), FROM_LAST}}},
        {"a sequence and a line split between appends", door_lines(0, 5), 1000,
         {{"\x1b[1;3", FROM_LAST},
          {"1mhalf a line", FROM_LAST},
          {" and its rest\r\n", FROM_LAST},
          {"no line end", FROM_LAST},
          {door_line(5), FROM_LAST}}},
        {"an end mark appended", door_lines(0, 30), 20,
         {{door_line(30) + "\x1a", FROM_LAST}, {door_lines(31, 3), FROM_LAST}}},
        {"art that moves the cursor under the window", "\x1b[3;5H\x1b[s" + door_lines(0, 40), 1000,
         {{"\x1b[5A\x1b[1;31mover\r\n", FROM_LAST},
          {"\x1b[10;10Hplaced\x1b[u back", FROM_LAST},
          {"\f", FROM_LAST},
          {door_lines(40, 3), FROM_LAST}}},
        {"a screen cleared at the window", door_lines(0, 100), 50,
         {{door_line(100), FROM_LAST}, {"\f", WHOLE}, {door_line(101), FROM_LAST}}},
        {"a restore of a cursor saved before the tail", "\x1b[s" + door_lines(0, 200), 30,
         {{door_line(200), FROM_LAST}, {"\x1b[uRestored\r\n", WHOLE}, {door_line(201), FROM_LAST}}},
    };
    for (const SeriesCase& series : cases) {
        write_file(wall_, series.wall);
        std::filesystem::remove(page_);
        expect_renewed(series.most_rows, WHOLE, std::string(series.name) + ", first page");
        for (std::size_t step = 0; step < series.steps.size(); ++step) {
            append_recorded(wall_, series.steps[step].appended);
            expect_renewed(series.most_rows, series.steps[step].expected,
                           std::string(series.name) + ", append " + std::to_string(step + 1));
        }
    }
}

struct ForeignChange {
    const char* name;
    // The wall and the page; the copy of the wall taken before the last append.
    std::function<void(const std::string& wall, const std::string& page, const WallCopy& before)> change;
    std::string_view title = TITLE;
};

TEST_F(PageFromLastRenewal, ForeignChangesHaveThePageRenderedWhole)
{
    const std::vector<ForeignChange> changes = {
        {"wall edited in place",
         [](const std::string& wall, const std::string&, const WallCopy&) {
             const int descriptor = open(wall.c_str(), O_WRONLY);
             ASSERT_EQ(pwrite(descriptor, "X", 1, 20), 1);
             close(descriptor);
             touch_later(wall);
         }},
        {"wall truncated",
         [](const std::string& wall, const std::string&, const WallCopy&) { std::filesystem::resize_file(wall, 500); }},
        {"wall replaced by a new copy",
         [](const std::string& wall, const std::string&, const WallCopy&) {
             write_file(wall + ".new", door_lines(0, 50));
             std::filesystem::rename(wall + ".new", wall);
         }},
        {"page removed", [](const std::string&, const std::string& page, const WallCopy&) { std::filesystem::remove(page); }},
        {"page replaced by a copy without its record",
         [](const std::string&, const std::string& page, const WallCopy&) {
             write_file(page + ".copy", read_file(page));
             std::filesystem::rename(page + ".copy", page);
         }},
        {"page edited in place, its size kept",
         [](const std::string&, const std::string& page, const WallCopy&) {
             const int descriptor = open(page.c_str(), O_WRONLY);
             ASSERT_EQ(pwrite(descriptor, "X", 1, 400), 1);
             close(descriptor);
             touch_later(page);
         }},
        {"page appended to",
         [](const std::string&, const std::string& page, const WallCopy&) {
             const int descriptor = open(page.c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(write(descriptor, "<!-- -->\n", 9), 9);
             close(descriptor);
         }},
        {"wall put back from a copy kept with its record",
         [](const std::string& wall, const std::string&, const WallCopy& before) { put_back(wall, before); }},
        {"title changed", [](const std::string&, const std::string&, const WallCopy&) {}, "Board Two"},
    };
    constexpr std::size_t MOST_ROWS_HERE = 30;
    for (const ForeignChange& change : changes) {
        write_file(wall_, door_lines(0, 60));
        std::filesystem::remove(page_);
        ASSERT_EQ(renew_html_page(wall_, page_, TITLE, MOST_ROWS_HERE), WHOLE);
        const WallCopy before = copy_wall(wall_);
        append_recorded(wall_, door_line(60));
        ASSERT_EQ(renew_html_page(wall_, page_, TITLE, MOST_ROWS_HERE), FROM_LAST) << change.name;
        change.change(wall_, page_, before);
        append_recorded(wall_, door_line(61));
        expect_renewed(MOST_ROWS_HERE, WHOLE, change.name, change.title);
        append_recorded(wall_, door_line(62));
        expect_renewed(MOST_ROWS_HERE, FROM_LAST, std::string(change.name) + ", the next renewal",
                       change.title);
    }
}

TEST_F(PageFromLastRenewal, AnotherWindowHasThePageRenderedWhole)
{
    write_file(wall_, door_lines(0, 60));
    ASSERT_EQ(renew_html_page(wall_, page_, TITLE, 30), WHOLE);
    append_recorded(wall_, door_line(60));
    expect_renewed(40, WHOLE, "a window of 40 rows after one of 30");
}

}  // namespace
