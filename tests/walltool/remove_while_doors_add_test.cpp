// "ruxwall remove" and "ruxwall rotate" run again and again while ten real
// doors, each on its own caller line, add lines to one shared wall: every
// added line is in both walls (or, rotated, both old walls) once, whole and
// in its door's order, every removed line is gone from both, the log has the
// sysop's entries, and the nodes' page shows the wall as it ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/e2e/door_node.h"
#include "tests/e2e/drop_files.h"
#include "tests/support/temp_directory.h"
#include "tests/walltool/browser.h"
#include "tests/walltool/wall_node.h"

namespace {

// Ten door processes, driven over pseudo-terminals by one poll loop, and a second thread running
// the remove command all change the same wall files at once. The main thread forks the doors
// before that thread starts, then plays the callers step by step until they are done or time runs
// out. Only after the thread is joined and the doors are reaped does it compare both walls and the
// log with what the count of successful removals predicts.
constexpr int DOORS = 10;
constexpr int LINES_PER_DOOR = 5;
// Also caps the removals at 399, so the wall's first line is an old one throughout the run.
constexpr int OLD_LINES = 400;
constexpr auto RUN_TIMEOUT = std::chrono::seconds(120);

// The waits of one caller: LINE_PROMPT, CONFIRM and ANOTHER repeat for each line. DONE means that
// "Q" was sent, not that the door has exited.
enum class Step { AT_MENU, LINE_PROMPT, CONFIRM, ANOTHER, LEAVING, DONE };

// One door and its caller's line.
struct DoorRun {
    int number = 0;
    // Positive only while there is a child to reap; the destructor kills on that condition.
    pid_t pid = -1;
    int caller = -1;
    // The test keeps this end open itself, so reading the caller's end does not fail with a hangup
    // before the door opens the line or after it closes it.
    int caller_slave = -1;
    std::string received;
    // Offset in received just behind the last prompt matched.
    std::size_t searched_to = 0;
    int lines_added = 0;
    Step step = Step::AT_MENU;
};

// The line door n adds as its k-th, coded and plain.
std::string coded_line(int door, int line)
{
    return "`$node " + std::to_string(door) + " `!line " + std::to_string(line);
}
std::string plain_line(int door, int line)
{
    return "node " + std::to_string(door) + " line " + std::to_string(line);
}
std::string old_line(int number)
{
    return "old line " + std::to_string(number);
}

// A file's CR LF lines.
std::vector<std::string> file_lines(const std::string& path)
{
    const std::string contents = read_file(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = contents.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(contents.substr(start, end - start));
    // Each step moves start past a CR LF, so it equals the size only if the last line is complete.
    // "a\r\nb" leaves start at 3 of 4 and fails; an empty file passes with no lines.
    EXPECT_EQ(start, contents.size()) << path << " ends inside a line";
    return lines;
}

// A line without its SGR sequences.
std::string without_colours(const std::string& line)
{
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\x1b') {
            // Moves to the closing m, which the loop's own increment then skips: in
            // "\x1b[0;32mold" the m is at 6 and copying resumes at 7.
            i = line.find('m', i);
            // Without this exit the increment would wrap npos round to 0 and the loop would start
            // over without end.
            if (i == std::string::npos)
                break;
            continue;
        }
        plain += line[i];
    }
    return plain;
}

class RemoveWhileDoorsAdd : public ::testing::Test {
protected:
    ~RemoveWhileDoorsAdd() override
    {
        // Runs before the members are destroyed, so a door left over from a failed test is gone
        // before its node directory object is.
        for (DoorRun& door : doors) {
            if (door.pid > 0) {
                kill(door.pid, SIGKILL);
                waitpid(door.pid, nullptr, 0);
            }
            close(door.caller);
            close(door.caller_slave);
        }
    }

    // The shared node directory with OLD_LINES lines on the wall.
    void make_node()
    {
        write_file("RUXSLAB.DAT", node.path() +
                                      "/\r\nRUXSLAB.LOG\r\nGRAFITTI.ANS\r\nGRAFITTI.ASC\r\n"
                                      "LASTLINE.ANS\r\nLASTLINE.ASC\r\nOLDGRAF.ANS\r\nOLDGRAF.ASC\r\n");
        std::string ansi;
        std::string ascii;
        for (int n = 1; n <= OLD_LINES; ++n) {
            ansi += "\x1b[0;32m" + old_line(n) + "\r\n";
            ascii += old_line(n) + "\r\n";
        }
        write_file("GRAFITTI.ANS", ansi);
        write_file("GRAFITTI.ASC", ascii);
        for (const char* name : {"RUXSLAB.LOG", "LASTLINE.ANS", "LASTLINE.ASC", "OLDGRAF.ANS",
                                 "OLDGRAF.ASC", "RUXSLAB.HLP"})
            write_file(name, "");
    }

    // Starts door n headless in the node directory on a caller line of its own.
    void start_door(DoorRun& door)
    {
        char slave_name[128];
        ASSERT_EQ(openpty(&door.caller, &door.caller_slave, slave_name, nullptr, nullptr), 0);
        const std::string number = std::to_string(door.number);
        const std::string drop = node.file_path("drop" + number);
        std::filesystem::create_directory(drop);
        const DropFile drop_file = door_sys("Caller " + number, 60);
        write_file(drop + "/" + drop_file.name, drop_file.contents);
        write_file("RUX" + number + ".CTL",
                   dos_lines({"BBSTYPE DOORSYS", std::string("DEVICE1 ") + slave_name,
                              "HTMLWALL page.html"}));
        const std::string binary = ruxslab_binary();
        const std::vector<std::string> arguments = {"ruxslab", "/P" + drop, "/M" + number,
                                                    "/N" + number};
        door.pid = fork();
        ASSERT_GE(door.pid, 0);
        if (door.pid == 0) {
            setsid();
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
    }

    // Whether the text has come since the last text waited for; the next
    // wait starts behind it.
    static bool arrived(DoorRun& door, std::string_view text)
    {
        // A miss leaves searched_to alone, so a prompt split over two reads is found once its rest
        // has come. Moving past a match keeps the first menu's "Quit" from passing for the one
        // awaited in LEAVING.
        const std::size_t found = door.received.find(text, door.searched_to);
        if (found == std::string::npos)
            return false;
        door.searched_to = found + text.size();
        return true;
    }

    static void send(DoorRun& door, const std::string& keys)
    {
        ASSERT_EQ(write(door.caller, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // One step of a caller who adds LINES_PER_DOOR lines in one dialogue.
    static void take_step(DoorRun& door)
    {
        switch (door.step) {
        case Step::AT_MENU:
            if (arrived(door, "Quit")) {
                send(door, "A");
                door.step = Step::LINE_PROMPT;
            }
            break;
        case Step::LINE_PROMPT:
            if (arrived(door, "Enter your line")) {
                // lines_added rises only at the "Add Another Line?" prompt, so the line being
                // typed is one more than the count.
                send(door, coded_line(door.number, door.lines_added + 1) + "\r");
                door.step = Step::CONFIRM;
            }
            break;
        case Step::CONFIRM:
            if (arrived(door, "Is this Okay?")) {
                send(door, "Y");
                door.step = Step::ANOTHER;
            }
            break;
        case Step::ANOTHER:
            if (arrived(door, "Add Another Line?")) {
                ++door.lines_added;
                // After the fifth line the count is 5, which is not below LINES_PER_DOOR, so the
                // answer is "N" and the caller waits for the menu.
                const bool more = door.lines_added < LINES_PER_DOOR;
                send(door, more ? "Y" : "N");
                door.step = more ? Step::LINE_PROMPT : Step::LEAVING;
            }
            break;
        case Step::LEAVING:
            if (arrived(door, "Quit")) {
                send(door, "Q");
                door.step = Step::DONE;
            }
            break;
        case Step::DONE:
            break;
        }
    }

    // Reads what every door sent and moves each caller on; false once all
    // callers are done.
    bool drive_callers()
    {
        std::vector<pollfd> watched;
        for (DoorRun& door : doors)
            watched.push_back({door.caller, POLLIN, 0});
        // The 100 ms limit returns control to the caller's deadline check even when all doors are
        // silent.
        poll(watched.data(), watched.size(), 100);
        bool busy = false;
        for (std::size_t i = 0; i < doors.size(); ++i) {
            // Reading only where poll reported input keeps one quiet door from blocking the
            // others. watched and doors share their indexes.
            if (watched[i].revents & POLLIN) {
                char buffer[4096];
                const ssize_t count = read(doors[i].caller, buffer, sizeof buffer);
                if (count > 0)
                    doors[i].received.append(buffer, static_cast<std::size_t>(count));
            }
            // Called even without new input, since one read may have brought several prompts and a
            // step uses up just one.
            take_step(doors[i]);
            busy = busy || doors[i].step != Step::DONE;
        }
        return busy;
    }

    // Starts the doors, runs the sysop's command again and again until every
    // caller is done (or it has run the most times given), waits for the
    // doors; how many times the command succeeded.
    int run_beside_doors(const std::string& command, int most_runs)
    {
        for (int n = 0; n < DOORS; ++n) {
            doors[n].number = n + 1;
            start_door(doors[n]);
        }
        std::atomic<bool> callers_done = false;
        std::atomic<int> runs = 0;
        std::atomic<int> failed_runs = 0;
        std::thread sysop([&] {
            while (!callers_done && runs < most_runs) {
                if (std::system(command.c_str()) == 0)
                    ++runs;
                else
                    ++failed_runs;
            }
        });
        const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
        while (drive_callers() && std::chrono::steady_clock::now() < deadline) {
        }
        callers_done = true;
        sysop.join();
        for (DoorRun& door : doors) {
            int status = -1;
            EXPECT_EQ(waitpid(door.pid, &status, 0), door.pid);
            door.pid = -1;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "door " << door.number;
            EXPECT_EQ(door.lines_added, LINES_PER_DOOR) << "door " << door.number;
        }
        EXPECT_EQ(failed_runs, 0);
        return runs;
    }

    TemporaryDirectory node;
    std::vector<DoorRun> doors = std::vector<DoorRun>(DOORS);
};

// The lines of a wall file without their colours.
std::vector<std::string> plain_lines(const std::string& path)
{
    std::vector<std::string> lines = file_lines(path);
    std::transform(lines.begin(), lines.end(), lines.begin(), without_colours);
    return lines;
}

// Every door's lines are there once each and in the order it added them.
void expect_added_once_in_order(const std::vector<std::string>& added_lines, const char* wall)
{
    std::vector<std::string> sorted = added_lines;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected;
    for (int n = 1; n <= DOORS; ++n)
        for (int k = 1; k <= LINES_PER_DOOR; ++k)
            expected.push_back(plain_line(n, k));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << wall;
    for (int n = 1; n <= DOORS; ++n) {
        std::vector<std::string> of_door;
        for (const std::string& line : added_lines)
            if (line.starts_with("node " + std::to_string(n) + " "))
                of_door.push_back(line);
        std::vector<std::string> in_order;
        for (int k = 1; k <= LINES_PER_DOOR; ++k)
            in_order.push_back(plain_line(n, k));
        EXPECT_EQ(of_door, in_order) << wall << ", door " << n;
    }
}

TEST_F(RemoveWhileDoorsAdd, NoAddedLineIsLostAndEveryRemovedLineIsGone)
{
    make_node();
    // The sysop removes the wall's first line again and again meanwhile.
    const int removals =
        run_beside_doors("'" + ruxwall_binary() + "' remove 1 >/dev/null", OLD_LINES - 1);
    ASSERT_GT(removals, 0);

    // The old lines not removed, in their order, then every added line once.
    std::vector<std::string> expected_old;
    for (int n = removals + 1; n <= OLD_LINES; ++n)
        expected_old.push_back(old_line(n));
    for (const char* wall : {"GRAFITTI.ASC", "GRAFITTI.ANS"}) {
        const std::vector<std::string> lines = plain_lines(node.file_path(wall));
        ASSERT_EQ(lines.size(), expected_old.size() + DOORS * LINES_PER_DOOR) << wall;
        std::vector<std::string> old_part(lines.begin(), lines.begin() + expected_old.size());
        EXPECT_EQ(old_part, expected_old) << wall;
        expect_added_once_in_order({lines.begin() + expected_old.size(), lines.end()}, wall);
    }

    // The sysop's entries in order, among the callers' lines.
    std::vector<std::string> sysop_entries;
    std::vector<std::string> caller_entries;
    for (const std::string& line : file_lines(node.file_path("RUXSLAB.LOG")))
        (line.starts_with("SYSOP REMOVED : ") ? sysop_entries : caller_entries).push_back(line);
    std::vector<std::string> expected_sysop;
    for (int n = 1; n <= removals; ++n)
        expected_sysop.push_back("SYSOP REMOVED : " + old_line(n));
    EXPECT_EQ(sysop_entries, expected_sysop);
    EXPECT_EQ(caller_entries.size(), static_cast<std::size_t>(DOORS * LINES_PER_DOOR));
}

TEST_F(RemoveWhileDoorsAdd, RotationLosesNoLineAndThePageShowsTheWallAsItEnds)
{
    make_node();
    const int rotations = run_beside_doors(
        "'" + ruxwall_binary() + "' rotate --keep 3 >/dev/null", DOORS * LINES_PER_DOOR * 10);
    ASSERT_GT(rotations, 0);

    // The old walls and the walls, one after the other, hold the old lines
    // in their order and then every added line once, in both forms.
    std::vector<std::string> expected_old;
    for (int n = 1; n <= OLD_LINES; ++n)
        expected_old.push_back(old_line(n));
    for (const auto& [old_wall, wall] : {std::pair("OLDGRAF.ASC", "GRAFITTI.ASC"),
                                         std::pair("OLDGRAF.ANS", "GRAFITTI.ANS")}) {
        std::vector<std::string> lines = plain_lines(node.file_path(old_wall));
        const std::vector<std::string> on_wall = plain_lines(node.file_path(wall));
        EXPECT_LE(on_wall.size(), 3U + DOORS * LINES_PER_DOOR) << wall;
        lines.insert(lines.end(), on_wall.begin(), on_wall.end());
        ASSERT_EQ(lines.size(), expected_old.size() + DOORS * LINES_PER_DOOR) << wall;
        std::vector<std::string> old_part(lines.begin(), lines.begin() + expected_old.size());
        EXPECT_EQ(old_part, expected_old) << wall;
        expect_added_once_in_order({lines.begin() + expected_old.size(), lines.end()}, wall);
    }
    EXPECT_EQ(plain_lines(node.file_path("GRAFITTI.ASC")),
              plain_lines(node.file_path("GRAFITTI.ANS")));

    std::size_t rotation_entries = 0;
    std::size_t caller_entries = 0;
    for (const std::string& line : file_lines(node.file_path("RUXSLAB.LOG")))
        ++(line.starts_with("SYSOP ROTATED : ") ? rotation_entries : caller_entries);
    EXPECT_GT(rotation_entries, 0U);
    EXPECT_EQ(caller_entries, static_cast<std::size_t>(DOORS * LINES_PER_DOOR));

    // Every change renewed the page under the lock: it ends as the wall.
    const BrowserView page = open_in_browser(node.file_path("page.html"), node.path());
    EXPECT_EQ(page.lines, plain_lines(node.file_path("GRAFITTI.ASC")));
}

}  // namespace
