// wall_bench PATH-TO-RUXWALL [group...]: the wall tool measured from outside on big
// walls in a scratch node directory: the time and peak memory of the web
// page of a 256 MB wall of door-written lines beside cat of the same file,
// the web page and JSON of a 20 MB wall beside sed '' of it, the peak
// memory of the last lines of a 1 GB wall (sparse, so it costs no disk)
// beside cat's, the last lines of a 1 GB wall of door-written lines beside
// cat of it (as at a logon: the wall read once, which leaves its record,
// then lines added by the door's line store, which carry it; the first
// reading shown too), and the FTN import of a packet of 1 000 lines beside a shell
// loop appending the same lines to three files. Prints rows of door_bench's
// table; groups (page, forms, logon, import, sparse) limit it to theirs.
//
// Deliberate choices:
// - Peak memory is the child's ru_maxrss from wait4, so only the measured
//   process counts.
// - The logon's time is the median of five runs (a few milliseconds, where
//   one run's noise would show), the 20 MB wall's forms and their reference
//   the median of three; peak memory the highest of the runs.
// - The 1 GB wall is all NUL bytes, each drawn as a blank cell: the reader
//   does its full work on every byte, and the rows it keeps stay blank.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ftn/packet_writer.h"
#include "wall/line_store.h"
#include "wall/wall_paths.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t DOOR_WALL_BYTES = 256u << 20;
constexpr std::size_t PAGE_WALL_BYTES = 20'000'000;
constexpr std::size_t BIG_DOOR_WALL_BYTES = 1u << 30;
constexpr int IMPORTED_LINES = 1000;
constexpr int LOGON_DOOR_LINES = 3;
constexpr int LOGON_RUNS = 5;
constexpr int FORM_RUNS = 3;
constexpr std::size_t PATH_LIST_LINES = 8;
constexpr double MICROSECONDS = 1e6;
constexpr double MILLISECONDS = 1e3;
constexpr off_t SPARSE_WALL_BYTES = off_t{1} << 30;
constexpr double MEGABYTE = 1e6;
constexpr double KILOBYTES_PER_MEGABYTE = 1024;

struct ChildRun {
    double seconds = 0;
    double peak_megabytes = 0;
};

// Runs the command in the directory, its output to /dev/null; its time and
// peak memory.
ChildRun run_child(const fs::path& directory, const std::vector<std::string>& command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(command[0] + " " + command[1] + " failed");
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            usage.ru_maxrss / KILOBYTES_PER_MEGABYTE};
}

// A node directory whose ANSI wall is the given file.
void make_node(const fs::path& directory)
{
    fs::create_directories(directory);
    std::ofstream(directory / "RUXSLAB.DAT", std::ios::binary)
        << "./\r\nRUXSLAB.LOG\r\nGRAFITTI.ANS\r\nGRAFITTI.ASC\r\nLASTLINE.ANS\r\nLASTLINE.ASC\r\n"
           "OLDGRAF.ANS\r\nOLDGRAF.ASC\r\n";
}

// The wall as doors write it: coloured lines, numbered, to the size given.
void write_door_wall(const fs::path& path, std::size_t bytes)
{
    std::ofstream wall(path, std::ios::binary);
    std::size_t written = 0;
    for (std::size_t n = 0; written < bytes; ++n) {
        const std::string line = "\x1b[1;33mA line of the wall, with colour, \x1b[0;36mnumber " +
                                 std::to_string(n) + "\r\n";
        wall << line;
        written += line.size();
    }
}

// Adds lines to the node's wall as the door stores an accepted line, under
// the wall lock with the wall's record carried.
void store_door_lines(const fs::path& directory, int count)
{
    for (const char* file : {"GRAFITTI.ASC", "RUXSLAB.LOG", "LASTLINE.ANS", "LASTLINE.ASC"})
        std::ofstream(directory / file, std::ios::binary | std::ios::app);
    WallPaths paths;
    const auto path_of = [&directory](const char* file) { return (directory / file).string(); };
    paths.ansi_wall = path_of("GRAFITTI.ANS");
    paths.ascii_wall = path_of("GRAFITTI.ASC");
    paths.log_file = path_of("RUXSLAB.LOG");
    paths.ansi_last_line = path_of("LASTLINE.ANS");
    paths.ascii_last_line = path_of("LASTLINE.ASC");
    paths.listed_lines = PATH_LIST_LINES;
    WallWriters files;
    open_wall_writers(files, paths);
    for (int number = 0; number < count; ++number)
        store_wall_line(files, paths, "`$A line from the door, `3number " + std::to_string(number), "A CALLER");
    close_wall_writers(files);
}

// Runs of the command: the median time and the highest peak memory.
ChildRun median_run(const fs::path& directory, const std::vector<std::string>& command, int runs)
{
    std::vector<double> times;
    double peak_megabytes = 0;
    for (int run = 0; run < runs; ++run) {
        const ChildRun measured = run_child(directory, command);
        times.push_back(measured.seconds);
        peak_megabytes = std::max(peak_megabytes, measured.peak_megabytes);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], peak_megabytes};
}

// An IBOL message of one line from another board, as its tosser packs it.
PackedMessage remote_message(int number)
{
    PackedMessage message;
    message.origin_node = message.destination_node = 101;
    message.origin_net = message.destination_net = 1;
    message.date_time = "22 Dec 26  07:36:41";
    message.to = "IBBS1LINE";
    message.from = "Somebody";
    message.subject = "InterBBS Oneliner";
    message.text = "AREA:FSX_DAT\r\x01MSGID: 21:1/100.1 " + std::to_string(100000000 + number) +
                   "\rAuthor: Somebody\rSource: Board a\rOneliner: |09Hello |04from A, line " +
                   std::to_string(number) + "\r--- Script\r * Origin: Board a (21:1/100.1)\rSEEN-BY: 1/100 101\r";
    return message;
}

// A node with the FTN keys and a packet of IMPORTED_LINES messages waiting
// in its outbound, and the lines of a file the shell loop appends.
void make_ftn_node(const fs::path& directory)
{
    make_node(directory);
    for (const char* wall : {"GRAFITTI.ANS", "GRAFITTI.ASC", "RUXSLAB.LOG"})
        std::ofstream(directory / wall, std::ios::binary) << "old\r\n";
    fs::create_directories(directory / "toss");
    fs::create_directories(directory / "outbound" / "00010065.pnt");
    std::ofstream(directory / "RUX.CTL", std::ios::binary)
        << "FTNAREA FSX_DAT\r\nFTNADDRESS 21:1/101.1\r\nFTNUPLINK 21:1/101\r\nFTNTOSS toss\r\n"
           "FTNOUTBOUND outbound\r\nFTNSOURCE Board B\r\n";
    Packet packet;
    packet.header = {{21, 1, 101, 0}, {21, 1, 101, 1}, "", {2026, 11, 22, 7, 37, 5}};
    std::ofstream lines(directory / "lines.txt", std::ios::binary);
    for (int number = 0; number < IMPORTED_LINES; ++number) {
        packet.messages.push_back(remote_message(number));
        lines << "Somebody (Board a) : Hello from A, line " << number << "\n";
    }
    std::ofstream(directory / "outbound" / "00010065.pnt" / "00000001.out", std::ios::binary)
        << write_packet(packet);
}

// A shell appending each line of lines.txt to three files, a line at a time.
const std::string SHELL_APPEND_LOOP =
    "while IFS= read -r line; do printf '%s\\r\\n' \"$line\" >>A; printf '%s\\r\\n' \"$line\" >>B; "
    "printf '%s\\r\\n' \"$line\" >>C; done <lines.txt";

void print_row(const char* name, double value, const char* unit, const char* reference,
               double reference_value)
{
    std::printf("| %s | %.2f | %s | %s | %.2f |\n", name, value, unit, reference, reference_value);
}

// The web page of a 256 MB wall: rate and peak memory.
void measure_big_page(const std::string& ruxwall, const fs::path& node)
{
    write_door_wall(node / "GRAFITTI.ANS", DOOR_WALL_BYTES);
    const ChildRun page = run_child(node, {ruxwall, "html", "--output", "page.html"});
    const ChildRun cat = run_child(node, {"cat", "GRAFITTI.ANS"});
    const double megabytes = DOOR_WALL_BYTES / MEGABYTE;
    print_row("ruxwall html of a 256 MB wall, rate", megabytes / page.seconds, "MB/s", "cat of the same wall",
              megabytes / cat.seconds);
    print_row("ruxwall html of a 256 MB wall, peak memory", page.peak_megabytes, "MB", "cat of the same wall",
              cat.peak_megabytes);
}

// The web page and JSON of a 20 MB wall: time and peak memory.
void measure_forms(const std::string& ruxwall, const fs::path& node)
{
    write_door_wall(node / "GRAFITTI.ANS", PAGE_WALL_BYTES);
    const ChildRun sed = median_run(node, {"sed", "", "GRAFITTI.ANS"}, FORM_RUNS);
    for (const char* form : {"html", "json"}) {
        const ChildRun run = median_run(node, {ruxwall, form}, FORM_RUNS);
        print_row((std::string("ruxwall ") + form + " of a 20 MB wall, time").c_str(), run.seconds * MILLISECONDS,
                  "ms", "sed '' of the same wall", sed.seconds * MILLISECONDS);
        print_row((std::string("ruxwall ") + form + " of a 20 MB wall, peak memory").c_str(), run.peak_megabytes,
                  "MB", "sed '' of the same wall", sed.peak_megabytes);
    }
}

// The logon screen of a 1 GB wall of door lines, with its record and at
// the first reading.
void measure_logon(const std::string& ruxwall, const fs::path& node)
{
    write_door_wall(node / "GRAFITTI.ANS", BIG_DOOR_WALL_BYTES);
    const ChildRun first_logon = run_child(node, {ruxwall, "ansi", "--last", "10"});
    store_door_lines(node, LOGON_DOOR_LINES);
    const double logon = median_run(node, {ruxwall, "ansi", "--last", "10"}, LOGON_RUNS).seconds;
    const ChildRun cat = run_child(node, {"cat", "GRAFITTI.ANS"});
    print_row("ruxwall ansi --last 10 of a 1 GB wall of door lines, time", logon * MILLISECONDS, "ms",
              "cat of the same wall", cat.seconds * MILLISECONDS);
    print_row("ruxwall ansi --last 10 of a 1 GB wall of door lines, first reading (no record), time",
              first_logon.seconds * MILLISECONDS, "ms", "cat of the same wall", cat.seconds * MILLISECONDS);
}

// The FTN import of a packet of 1 000 lines, per line.
void measure_import(const std::string& ruxwall, const fs::path& node)
{
    make_ftn_node(node);
    const ChildRun import = run_child(node, {ruxwall, "ftn", "import"});
    const ChildRun loop = run_child(node, {"sh", "-c", SHELL_APPEND_LOOP});
    print_row("ruxwall ftn import of 1 000 lines, per line", import.seconds / IMPORTED_LINES * MICROSECONDS, "us",
              "a shell loop appending them to three files", loop.seconds / IMPORTED_LINES * MICROSECONDS);
}

// The last lines of a 1 GB sparse wall: peak memory and time.
void measure_sparse(const std::string& ruxwall, const fs::path& node)
{
    const int wall = open((node / "GRAFITTI.ANS").c_str(), O_WRONLY | O_CREAT, 0644);
    if (wall < 0 || ftruncate(wall, SPARSE_WALL_BYTES) != 0)
        throw std::runtime_error("cannot make the 1 GB wall");
    close(wall);
    const ChildRun last = run_child(node, {ruxwall, "ansi", "--last", "10"});
    const ChildRun cat = run_child(node, {"cat", "GRAFITTI.ANS"});
    print_row("ruxwall ansi --last 10 of a 1 GB wall, peak memory", last.peak_megabytes, "MB",
              "cat of the same wall", cat.peak_megabytes);
    print_row("ruxwall ansi --last 10 of a 1 GB wall, time", last.seconds, "s", "cat of the same wall",
              cat.seconds);
}

// The groups a run may be limited to, in the order they run.
struct BenchGroup {
    const char* name;
    void (*measure)(const std::string& ruxwall, const fs::path& node);
};
const BenchGroup BENCH_GROUPS[] = {
    {"page", measure_big_page}, {"forms", measure_forms}, {"logon", measure_logon},
    {"import", measure_import}, {"sparse", measure_sparse},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: wall_bench PATH-TO-RUXWALL [group...]\n");
        return 2;
    }
    const std::string ruxwall = fs::absolute(argv[1]).string();
    const std::vector<std::string> groups(argv + 2, argv + argc);
    std::string scratch_template = (fs::temp_directory_path() / "wall_bench.XXXXXX").string();
    if (mkdtemp(scratch_template.data()) == nullptr) {
        std::perror("wall_bench: mkdtemp");
        return 1;
    }
    const fs::path scratch = scratch_template;
    try {
        for (const BenchGroup& group : BENCH_GROUPS) {
            if (!groups.empty() && std::find(groups.begin(), groups.end(), group.name) == groups.end())
                continue;
            const fs::path node = scratch / group.name;
            make_node(node);
            group.measure(ruxwall, node);
            fs::remove_all(node);
        }
    } catch (const std::exception& error) {
        fs::remove_all(scratch);
        std::fprintf(stderr, "wall_bench: %s\n", error.what());
        return 1;
    }
    fs::remove_all(scratch);
    return 0;
}
