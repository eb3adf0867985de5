// The ANSI wall's record: made by a reading of the whole wall, carried by
// the door's and the import's appends, stale after any other writer's
// change, never on a rewritten wall; and the last rows read with the record
// are the rows a reading from the start gives. Also with the real door and
// tool.
#include <fcntl.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/door_node.h"
#include "tests/hosts/add_line_run.h"
#include "tests/walltool/wall_node.h"
#include "wall/last_rows.h"
#include "wall/line_store.h"
#include "wall/wall_append.h"
#include "wall/wall_paths.h"
#include "wall/wall_reader.h"
#include "wall/wall_record.h"
#include "walltool/subcommands.h"

namespace {

const char* const WALL = "GRAFITTI.ANS";

std::string door_lines(int from, int count)
{
    std::string lines;
    for (int number = from; number < from + count; ++number)
        lines += "\x1b[0;3" + std::to_string(number % 8) + "mLine " + std::to_string(number) + " \x1b[1;33mof it\r\n";
    return lines;
}

// The same lines as the ASCII wall holds them.
std::string plain_lines(int from, int count)
{
    std::string lines;
    for (int number = from; number < from + count; ++number)
        lines += "Line " + std::to_string(number) + " of it\r\n";
    return lines;
}

// The wall's record now, or nullopt.
std::optional<WallRecord> record_of(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::optional<WallRecord> record = current_wall_record(descriptor);
    close(descriptor);
    return record;
}

// Whether the file carries the attribute at all, current or not.
bool has_attribute(const std::string& path)
{
    return getxattr(path.c_str(), WALL_RECORD_ATTRIBUTE, nullptr, 0) >= 0;
}

std::vector<std::string> rows_of(const std::function<void(const RowSink&)>& read)
{
    std::vector<std::string> rows;
    read([&rows](const WallRow& row) { rows.emplace_back(reinterpret_cast<const char*>(row.data()), sizeof row); });
    return rows;
}

// The last count rows LastWallRows gives, and those of a reading from the
// start of the file's bytes.
std::vector<std::string> last_rows(const std::string& path, std::size_t count)
{
    return rows_of([&](const RowSink& sink) { LastWallRows(path, count).read(sink); });
}

std::vector<std::string> rows_from_start(const std::string& path, std::size_t count)
{
    std::vector<std::string> rows = rows_of([&](const RowSink& sink) { read_wall_text(read_file(path), sink); });
    if (rows.size() > count)
        rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(count));
    return rows;
}

// Waits until the file system's clock has passed the file's modification
// time, so that a change now gives it another (file systems with a coarse
// clock give every change within one tick the same time).
void wait_past_modification(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    for (timespec now{};;) {
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > status.st_mtim.tv_sec ||
            (now.tv_sec == status.st_mtim.tv_sec && now.tv_nsec > status.st_mtim.tv_nsec))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class WallRecordTest : public WallNode {
protected:
    // A fresh wall file of the bytes (no attribute), recorded by a reading.
    void write_recorded_wall(const std::string& bytes)
    {
        unlink(WALL);
        write_file(WALL, bytes);
        last_rows(wall_path(), 10);
        ASSERT_TRUE(record_of(wall_path())) << "no record after a reading";
    }

    std::string wall_path() const { return node.file_path(WALL); }

    // A line as the door stores it after a dialogue.
    void store_door_line(const std::string& coded)
    {
        const WallPaths paths = read_path_list_file();
        WallWriters files;
        open_wall_writers(files, paths);
        store_wall_line(files, paths, coded, "A CALLER");
        close_wall_writers(files);
    }

    // Lines as the FTN import adds them.
    void import_lines(const std::vector<std::string>& lines)
    {
        ImportWallFiles walls;
        walls.names = {WALL, "GRAFITTI.ASC", "RUXSLAB.LOG"};
        ImportStep step;
        step.msgids = {"1:2/3 4"};
        step.ansi = lines;
        step.ascii = lines;
        step.log = lines;
        ASSERT_EQ(append_import_step(walls, "IMPORT.JRN", step), "");
    }

    void expect_same_rows(const char* name)
    {
        for (std::size_t count : {3, 10, 40})
            EXPECT_EQ(last_rows(wall_path(), count), rows_from_start(wall_path(), count)) << name << ", " << count;
    }
};

TEST_F(WallRecordTest, ReadingRecordsTheWallAndTheDoorAndTheImportCarryIt)
{
    write_recorded_wall(door_lines(0, 300));
    const WallRecord first = *record_of(wall_path());
    EXPECT_EQ(first.size, static_cast<off_t>(door_lines(0, 300).size()));
    EXPECT_EQ(first.data_end, first.size);

    store_door_line("`eA new line from the door");
    const std::optional<WallRecord> after_door = record_of(wall_path());
    ASSERT_TRUE(after_door);
    EXPECT_EQ(after_door->chain, first.chain);
    EXPECT_EQ(after_door->size, static_cast<off_t>(read_file(wall_path()).size()));
    EXPECT_EQ(after_door->data_end, after_door->size);
    expect_same_rows("after the door's line");

    import_lines({"\x1b[0;36mFrom another board", "\x1b[1;32mAnd a second"});
    const std::optional<WallRecord> after_import = record_of(wall_path());
    ASSERT_TRUE(after_import);
    EXPECT_EQ(after_import->chain, first.chain);
    EXPECT_EQ(after_import->size, static_cast<off_t>(read_file(wall_path()).size()));
    expect_same_rows("after the import");
    EXPECT_EQ(record_of(wall_path())->chain, first.chain) << "a reading with the record makes no new chain";
}

TEST_F(WallRecordTest, AnEndMarkInTheRecordStaysTheEndThroughAppends)
{
    const std::string before_mark = door_lines(0, 200);
    write_recorded_wall(before_mark + "\x1a" + std::string(200, 'x') + door_lines(200, 50));
    EXPECT_EQ(record_of(wall_path())->data_end, static_cast<off_t>(before_mark.size()));
    import_lines({"\x1b[0;31mAfter the end mark"});
    EXPECT_EQ(record_of(wall_path())->data_end, static_cast<off_t>(before_mark.size()));
    expect_same_rows("end mark far back");
}

// Whether the wall may hold a colour reset: as its reading found it, the
// mapped stretches' border included, and as appends carry it.
TEST_F(WallRecordTest, TheRecordSaysWhetherTheWallMayHoldAReset)
{
    constexpr std::size_t STRETCH = 2 << 20;
    const std::string plain = "a line without colour\r\n";
    const std::string filler = std::string(STRETCH - 1, 'x');
    const struct {
        const char* name;
        std::string wall;
        bool resets;
    } walls[] = {
        {"no reset", plain + "\x1b[1;31mbright\r\n", false},
        {"a reset", plain + "\x1b[0;31mred\r\n", true},
        {"a reset across the first stretch's end", filler + "\x1b[0;31mred\r\n", true},
        {"a reset after the end mark", plain + "\x1a\x1b[0;31m", false},
    };
    for (const auto& wall : walls) {
        write_recorded_wall(wall.wall);
        EXPECT_EQ(record_of(wall_path())->resets, wall.resets) << wall.name;
        expect_same_rows(wall.name);
    }

    const struct {
        const char* wall_end;
        const char* appended;
        bool resets;
    } appends[] = {
        {"\r\n", "plain\r\n", false},
        {"\r\n", "\x1b[1;31mbright\r\n", false},
        {"\r\n", "x\x1b[0;31mred\r\n", true},
        {"\x1b", "[0;31mred\r\n", true},
        {"\x1b[", "0;31mred\r\n", true},
        {"\r\n", "plain\x1a\x1b[0;31m", false},
    };
    for (const auto& append : appends) {
        write_recorded_wall(plain + append.wall_end);
        const int descriptor = open(wall_path().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const std::optional<WallRecord> before = current_wall_record(descriptor);
        ASSERT_FALSE(before->resets) << append.appended;
        const std::string_view appended = append.appended;
        ASSERT_EQ(write(descriptor, appended.data(), appended.size()), static_cast<ssize_t>(appended.size()));
        record_wall_append(descriptor, before, appended);
        close(descriptor);
        EXPECT_EQ(record_of(wall_path())->resets, append.resets) << append.appended;
        expect_same_rows(append.appended);
    }
}

// Changes by writers that do not carry the record.
struct ForeignChange {
    const char* name;
    std::function<void(int descriptor, off_t size)> change;
    bool ends_early;  // the wall's data now ends before its size
};

const ForeignChange FOREIGN_CHANGES[] = {
    {"append by another writer",
     [](int descriptor, off_t size) { ASSERT_GT(pwrite(descriptor, "\x1b[0;35mforeign\r\n", 16, size), 0); }, false},
    {"rewrite in place with the same size",
     [](int descriptor, off_t) { ASSERT_GT(pwrite(descriptor, "\x1b[0;35mREWRITTEN", 16, 0), 0); }, false},
    {"end mark written in place",
     [](int descriptor, off_t size) { ASSERT_GT(pwrite(descriptor, "\x1a", 1, size / 2), 0); }, true},
    {"end mark appended", [](int descriptor, off_t size) { ASSERT_GT(pwrite(descriptor, "\x1a", 1, size), 0); }, true},
    {"truncation", [](int descriptor, off_t size) { ASSERT_EQ(ftruncate(descriptor, size / 3), 0); }, false},
};

TEST_F(WallRecordTest, AnotherWritersChangeMakesTheRecordStaleAndTheNextReadingRecordsAnew)
{
    for (const ForeignChange& foreign : FOREIGN_CHANGES) {
        write_recorded_wall(door_lines(0, 400));
        const WallRecord recorded = *record_of(wall_path());
        wait_past_modification(wall_path());
        const int descriptor = open(wall_path().c_str(), O_WRONLY | O_CLOEXEC);
        foreign.change(descriptor, recorded.size);
        close(descriptor);
        EXPECT_FALSE(record_of(wall_path())) << foreign.name;

        expect_same_rows(foreign.name);
        const std::optional<WallRecord> renewed = record_of(wall_path());
        ASSERT_TRUE(renewed) << foreign.name;
        EXPECT_NE(renewed->chain, recorded.chain) << foreign.name;
        EXPECT_EQ(renewed->data_end < renewed->size, foreign.ends_early) << foreign.name;

        store_door_line("`aThe door after it");
        expect_same_rows(foreign.name);
    }
}

TEST_F(WallRecordTest, AnAppendThatAnotherWritersBytesJoinedRemovesTheRecord)
{
    write_recorded_wall(door_lines(0, 50));
    const int descriptor = open(wall_path().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const std::optional<WallRecord> before = current_wall_record(descriptor);
    ASSERT_GT(write(descriptor, "theirs\r\n", 8), 0);
    ASSERT_GT(write(descriptor, "mine\r\n", 6), 0);
    record_wall_append(descriptor, before, "mine\r\n");
    close(descriptor);
    EXPECT_FALSE(has_attribute(wall_path()));
}

// Subcommands that write the wall anew, with a copy of this process's
// name left behind by a killed one, hard-linked to the recorded wall.
TEST_F(WallRecordTest, ARewrittenWallHasNoRecord)
{
    const std::vector<std::vector<std::string>> rewrites = {{"remove", "3"}, {"rotate", "--keep", "5"}};
    for (const std::vector<std::string>& rewrite : rewrites) {
        write_recorded_wall(door_lines(0, 100));
        write_file("GRAFITTI.ASC", plain_lines(0, 100));
        const std::string left_copy = wall_path() + "." + std::to_string(getpid()) + ".new";
        unlink(left_copy.c_str());
        ASSERT_EQ(link(wall_path().c_str(), left_copy.c_str()), 0);
        ASSERT_EQ(find_subcommand(rewrite[0])->run({rewrite.begin() + 1, rewrite.end()}), 0) << rewrite[0];
        EXPECT_FALSE(has_attribute(wall_path())) << rewrite[0];
        unlink(left_copy.c_str());
        expect_same_rows(rewrite[0].c_str());
        EXPECT_TRUE(record_of(wall_path())) << rewrite[0];
    }
}

TEST_F(WallRecordTest, AWallThatCannotTakeTheRecordReadsAsBefore)
{
    unlink(WALL);
    write_file(WALL, door_lines(0, 100));
    ASSERT_EQ(setxattr(wall_path().c_str(), WALL_RECORD_ATTRIBUTE, "2 another form", 14, 0), 0);
    expect_same_rows("another form");
    EXPECT_TRUE(record_of(wall_path())) << "a value of another form is replaced";
    ASSERT_EQ(setxattr(wall_path().c_str(), WALL_RECORD_ATTRIBUTE, "1 5 999 0 0 9 1", 15, 0), 0);
    EXPECT_FALSE(record_of(wall_path())) << "a stale value";
    expect_same_rows("a stale value");
}

using DoorAndTool = DoorNode;

// The tool's reading records the wall, a line the real door adds carries the
// record, and the tool's last lines with it are those it gives without.
TEST_F(DoorAndTool, TheDoorsLineCarriesTheRecordTheToolMade)
{
    const std::string wall = node_path(ANSI_WALL);
    const std::string last_lines = "'" + ruxwall_binary() + "' ansi --last 10 --output ";
    ASSERT_EQ(std::system((last_lines + "BEFORE.ANS").c_str()), 0);
    const std::optional<WallRecord> made = record_of(wall);
    ASSERT_TRUE(made);

    start_caller_at_menu();
    add_line_and_quit(caller, "a line of the door", "a line of the door");
    ASSERT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    const std::optional<WallRecord> carried = record_of(wall);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->chain, made->chain);
    EXPECT_EQ(carried->size, static_cast<off_t>(node_file(ANSI_WALL).size()));

    ASSERT_EQ(std::system((last_lines + "WITH.ANS").c_str()), 0);
    ASSERT_EQ(removexattr(wall.c_str(), WALL_RECORD_ATTRIBUTE), 0);
    ASSERT_EQ(std::system((last_lines + "WITHOUT.ANS").c_str()), 0);
    EXPECT_NE(node_file("WITH.ANS").find("a line of the door"), std::string::npos);
    EXPECT_EQ(node_file("WITH.ANS"), node_file("WITHOUT.ANS"));
}

}  // namespace
