// The door's benchmark: real ruxslab processes on pseudo-terminals, measured
// from outside as a BBS machine would see them. Prints one markdown table
// (measure, value, unit): idle CPU per waiting node (1 and 50 nodes),
// key-to-echo latency in the line editor, caller output rate for both drivers,
// each beside cat on a pseudo-terminal, start-up time and peak memory.
//
// Each node is a directory of its own, set up as a BBS leaves a node: the
// path list, the wall files, a control file (BBSTYPE DOORSYS, DEVICE1 the
// slave side of a pseudo-terminal, FOSSIL for the FOSSIL driver) and a
// DOOR.SYS for COM1. The benchmark holds the master side and plays the
// caller. The doors run headless (no controlling terminal), as under a BBS.
//
// Deliberate choices:
// - CPU time comes from /proc/PID/task/*/schedstat (nanoseconds), not from
//   the tick-sampled utime and stime, which miss the short wake-ups of a
//   waiting door and are too coarse for a fraction of a percent.
// - The caller's side reads and scans with the same loop for the door and for
//   cat, and never scans a byte twice, so the rates compare the senders.
// - Start-up is timed from the fork, after the node's files are written; the
//   time to the RIP query is the door's own work, the time to the menu adds
//   the fixed wait for a RIP answer that a plain terminal never gives.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Node {
    pid_t pid = -1;
    int caller = -1;        // master side of the caller's line
    int caller_slave = -1;  // kept open so the line never looks hung up
    fs::path directory;
    std::string received;
    Clock::time_point started;
};

std::string door_binary;
std::vector<pid_t> running_children;  // children, killed when the benchmark fails

constexpr std::size_t IDLE_NODES_MANY = 50;
constexpr std::size_t WALL_LINES_SHORT = 10;
constexpr std::size_t WALL_LINES_LONG = 60000;
constexpr int LATENCY_SAMPLES = 500;
constexpr useconds_t LATENCY_GAP_US = 1000;
constexpr useconds_t SETTLE_US = 300000;
constexpr double START_TIMEOUT_SECONDS = 60;
constexpr double STEP_TIMEOUT_SECONDS = 30;
constexpr double DISPLAY_TIMEOUT_SECONDS = 300;
constexpr int QUIT_POLLS = 100;
constexpr int QUIT_POLL_MS = 50;
constexpr std::size_t READ_BLOCK = 65536;

const std::string MENU_READY = "Quit";  // the menu's last entry
const std::string RIP_QUERY = "\x1b[!";
const std::string LINE_PROMPT = "Enter your line";
const std::string PAGE_PROMPT_END = "]on-stop ? ";
const std::string WALL_END_PROMPT = "Press any Key to Continue";

// Seconds of real time since start.
double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Writes a whole file, bytes as given.
void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// The wall as the door writes it: coloured lines in the ANSI copy, the same
// text plain in the ASCII copy.
std::string wall_text(std::size_t lines, bool ansi)
{
    std::string wall;
    for (std::size_t i = 0; i < lines; ++i)
        wall += (ansi ? "\x1b[1;33m" : "") + std::string("A line of the wall, with colour, number ") +
                std::to_string(i) + "\r\n";
    return wall;
}

// DOOR.SYS for a remote caller on COM1 at 38400 with ANSI graphics: the
// lines the reader takes (1, 5, 10, 15, 19, 20), the others empty.
std::string door_sys_text()
{
    constexpr const char* LINES[20] = {"COM1:", "", "", "", "38400", "", "", "", "", "BENCH CALLER",
                                       "",      "", "", "", "100",   "", "", "", "60", "GR"};
    std::string text;
    for (const char* line : LINES)
        text += std::string(line) + "\r\n";
    return text;
}

// The node directory: path list, wall files, help file, control file and DOOR.SYS.
void make_node_directory(const fs::path& directory, const std::string& device, bool fossil,
                         std::size_t wall_lines)
{
    fs::create_directories(directory);
    write_file(directory / "RUXSLAB.DAT", directory.string() +
                                              "/\r\nLOG.TXT\r\nWALL.ANS\r\nWALL.ASC\r\nLAST.ANS\r\n"
                                              "LAST.ASC\r\nOLD.ANS\r\nOLD.ASC\r\n");
    write_file(directory / "WALL.ANS", wall_text(wall_lines, true));
    write_file(directory / "WALL.ASC", wall_text(wall_lines, false));
    for (const char* name : {"LOG.TXT", "LAST.ANS", "LAST.ASC", "OLD.ANS", "OLD.ASC", "RUXSLAB.HLP"})
        write_file(directory / name, "");
    write_file(directory / "RUX.CTL",
               "BBSTYPE DOORSYS\r\nDEVICE1 " + device + "\r\n" + (fossil ? "FOSSIL\r\n" : ""));
    write_file(directory / "DOOR.SYS", door_sys_text());
}

// Starts one door on a new caller line, headless in its node directory.
Node start_node(const fs::path& directory, bool fossil, std::size_t wall_lines)
{
    Node node;
    node.directory = directory;
    char slave_name[128];
    if (openpty(&node.caller, &node.caller_slave, slave_name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    make_node_directory(directory, slave_name, fossil, wall_lines);
    node.started = Clock::now();
    node.pid = fork();
    if (node.pid < 0)
        throw std::runtime_error("fork failed");
    if (node.pid == 0) {
        setsid();
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execl(door_binary.c_str(), "ruxslab", static_cast<char*>(nullptr));
        _exit(127);
    }
    running_children.push_back(node.pid);
    return node;
}

// Appends what the line has to received, waiting at most timeout_ms; false
// when nothing came (or the other side has closed).
bool read_into(int fd, std::string& received, int timeout_ms)
{
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, timeout_ms) <= 0)
        return false;
    char buffer[READ_BLOCK];
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0)
        return false;
    received.append(buffer, static_cast<std::size_t>(count));
    return true;
}

// Takes in what the door has sent to the caller.
bool read_caller(Node& node, int timeout_ms)
{
    return read_into(node.caller, node.received, timeout_ms);
}

// Waits until text has arrived after position from; answers its end. Each
// byte is scanned once, however long the display.
std::size_t wait_for(Node& node, const std::string& text, std::size_t from,
                     double timeout_seconds = STEP_TIMEOUT_SECONDS)
{
    Clock::time_point start = Clock::now();
    std::size_t search_from = from;
    for (;;) {
        std::size_t found = node.received.find(text, search_from);
        if (found != std::string::npos)
            return found + text.size();
        if (node.received.size() >= text.size())
            search_from = std::max(search_from, node.received.size() - text.size() + 1);
        if (seconds_since(start) > timeout_seconds)
            throw std::runtime_error("timed out waiting for \"" + text + "\" from " +
                                     node.directory.filename().string());
        read_caller(node, 100);
    }
}

// The caller types keys.
void send(Node& node, const std::string& keys)
{
    if (write(node.caller, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("write to the caller's line failed");
}

// Reads everything the door has sent until nothing comes for a moment.
std::size_t drain(Node& node)
{
    while (read_caller(node, 10)) {
    }
    return node.received.size();
}

// CPU seconds the process's threads have run, to the nanosecond.
double cpu_seconds(pid_t pid)
{
    double total = 0;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long run_ns = 0;
        schedstat >> run_ns;
        total += static_cast<double>(run_ns) / 1e9;
    }
    return total;
}

// Peak resident memory in kilobytes.
long peak_memory_kb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Reaps the door, killing it when it does not end by itself in time.
void reap(Node& node)
{
    int status = 0;
    for (int i = 0; i < QUIT_POLLS && waitpid(node.pid, &status, WNOHANG) == 0; ++i)
        read_caller(node, QUIT_POLL_MS);
    if (waitpid(node.pid, &status, WNOHANG) == 0) {
        std::fprintf(stderr, "door_bench: %s did not quit, killed\n", node.directory.filename().c_str());
        kill(node.pid, SIGKILL);
        waitpid(node.pid, &status, 0);
    }
    std::erase(running_children, node.pid);
    close(node.caller);
    close(node.caller_slave);
}

// Quits from the menu and reaps the process.
void stop_node(Node& node)
{
    send(node, "Q");
    reap(node);
}

// Ends every child still running, after a failure.
void kill_running_children()
{
    for (pid_t pid : running_children) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    running_children.clear();
}

// CPU used per node, in percent of one core, while nodes wait at the menu.
double idle_cpu_percent(const fs::path& root, std::size_t nodes, double seconds)
{
    std::vector<Node> waiting;
    for (std::size_t i = 0; i < nodes; ++i)
        waiting.push_back(start_node(root / ("idle" + std::to_string(nodes) + "_" + std::to_string(i)),
                                     false, WALL_LINES_SHORT));
    for (Node& node : waiting)
        wait_for(node, MENU_READY, 0, START_TIMEOUT_SECONDS);
    usleep(SETTLE_US);
    for (Node& node : waiting)
        drain(node);
    std::vector<double> before;
    for (Node& node : waiting)
        before.push_back(cpu_seconds(node.pid));
    Clock::time_point start = Clock::now();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    double used = 0;
    for (std::size_t i = 0; i < waiting.size(); ++i)
        used += cpu_seconds(waiting[i].pid) - before[i];
    double elapsed = seconds_since(start);
    for (Node& node : waiting)
        stop_node(node);
    return 100.0 * used / elapsed / static_cast<double>(nodes);
}

struct Latency {
    double median_ms;
    double p99_ms;
};

// Median and 99th percentile of the time from a key written on the
// caller's side to its echo, the line drained to position before.
Latency echo_latency(Node& node, std::size_t& position)
{
    std::vector<double> samples;
    for (int i = 0; i < LATENCY_SAMPLES; ++i) {
        std::string key(1, static_cast<char>('a' + i % 26));
        Clock::time_point start = Clock::now();
        send(node, key);
        position = wait_for(node, key, position, 5);
        samples.push_back(seconds_since(start) * 1000);
        usleep(LATENCY_GAP_US);
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

// Key to echo in the door's line editor.
Latency key_to_echo(const fs::path& root)
{
    Node node = start_node(root / "latency", false, WALL_LINES_SHORT);
    std::size_t position = wait_for(node, MENU_READY, 0, START_TIMEOUT_SECONDS);
    send(node, "A");
    wait_for(node, LINE_PROMPT, position);
    usleep(SETTLE_US);
    position = drain(node);
    Latency latency = echo_latency(node, position);
    send(node, "\rA");
    wait_for(node, MENU_READY, position);
    stop_node(node);
    return latency;
}

// Opens a pseudo-terminal whose slave side is in raw mode.
void open_raw_pty(int& master, int& slave)
{
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
}

// Key to echo through cat on a raw pseudo-terminal: the floor the machine
// itself sets for any echo.
Latency cat_echo(const fs::path& root)
{
    Node node;
    node.directory = root / "cat_echo";
    open_raw_pty(node.caller, node.caller_slave);
    node.pid = fork();
    if (node.pid < 0)
        throw std::runtime_error("fork failed");
    if (node.pid == 0) {
        dup2(node.caller_slave, 0);
        dup2(node.caller_slave, 1);
        execlp("cat", "cat", static_cast<char*>(nullptr));
        _exit(127);
    }
    running_children.push_back(node.pid);
    std::size_t position = 0;
    Latency latency = echo_latency(node, position);
    kill(node.pid, SIGTERM);
    reap(node);
    return latency;
}

struct WallRun {
    double bytes_per_second;
    double startup_to_rip_query;
    double startup_to_menu;
    long peak_kb;
};

// Start-up times, then the caller's output rate while the wall is shown
// non-stop, then the door's peak memory.
WallRun wall_output(const fs::path& root, bool fossil)
{
    Node node = start_node(root / (fossil ? "output_fossil" : "output_internal"), fossil, WALL_LINES_LONG);
    WallRun run{};
    std::size_t position = wait_for(node, RIP_QUERY, 0, START_TIMEOUT_SECONDS);
    run.startup_to_rip_query = seconds_since(node.started);
    position = wait_for(node, MENU_READY, position, START_TIMEOUT_SECONDS);
    run.startup_to_menu = seconds_since(node.started);
    send(node, "R");
    wait_for(node, PAGE_PROMPT_END, position);
    std::size_t first = drain(node);
    Clock::time_point start = Clock::now();
    send(node, "N");
    position = wait_for(node, WALL_END_PROMPT, first, DISPLAY_TIMEOUT_SECONDS);
    double elapsed = seconds_since(start);
    run.bytes_per_second = static_cast<double>(node.received.size() - first) / elapsed;
    run.peak_kb = peak_memory_kb(node.pid);
    send(node, " ");
    wait_for(node, MENU_READY, position);
    stop_node(node);
    return run;
}

// The same wall written by cat to a pseudo-terminal in raw mode, read as the
// door's output is read.
double cat_output(const fs::path& root)
{
    fs::path file = root / "cat_wall.ans";
    write_file(file, wall_text(WALL_LINES_LONG, true));
    int master = -1;
    int slave = -1;
    open_raw_pty(master, slave);
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(slave, 1);
        execlp("cat", "cat", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    std::string received;
    while (read_into(master, received, -1)) {
    }
    double elapsed = seconds_since(start);
    waitpid(pid, nullptr, 0);
    close(master);
    return static_cast<double>(received.size()) / elapsed;
}

// One row of the table.
void print_row(const char* name, double value, const char* unit, int decimals)
{
    std::printf("| %s | %.*f | %s |\n", name, decimals, value, unit);
}

// Runs every measurement in the directory root, then prints the table.
void run_benchmarks(const fs::path& root, double idle_seconds)
{
    double idle_one = idle_cpu_percent(root, 1, idle_seconds);
    double idle_many = idle_cpu_percent(root, IDLE_NODES_MANY, idle_seconds);
    Latency latency = key_to_echo(root);
    Latency cat_latency = cat_echo(root);
    WallRun internal = wall_output(root, false);
    WallRun fossil = wall_output(root, true);
    double cat_rate = cat_output(root);
    std::printf("| measure | value | unit |\n|---|---|---|\n");
    print_row("idle CPU, 1 node waiting at the menu", idle_one, "% of a core", 3);
    print_row("idle CPU per node, 50 nodes waiting at the menu", idle_many, "% of a core", 3);
    print_row("key to echo in the line editor, median", latency.median_ms, "ms", 3);
    print_row("key to echo in the line editor, 99th percentile", latency.p99_ms, "ms", 3);
    print_row("key to echo through cat on a pty, median", cat_latency.median_ms, "ms", 3);
    print_row("key to echo through cat on a pty, 99th percentile", cat_latency.p99_ms, "ms", 3);
    print_row("caller output, INTERNAL driver (wall non-stop)", internal.bytes_per_second / 1e6, "MB/s", 2);
    print_row("caller output, FOSSIL driver (wall non-stop)", fossil.bytes_per_second / 1e6, "MB/s", 2);
    print_row("cat of the same wall to a pseudo-terminal", cat_rate / 1e6, "MB/s", 2);
    print_row("start-up to the RIP query", internal.startup_to_rip_query * 1000, "ms", 1);
    print_row("start-up to the menu (RIP answer wait included)", internal.startup_to_menu * 1000, "ms", 1);
    long peak_kb = std::max(internal.peak_kb, fossil.peak_kb);
    print_row("peak memory of a door showing the wall", static_cast<double>(peak_kb), "kB", 0);
}

}  // namespace

// door_bench PATH-TO-RUXSLAB [idle-seconds]: the table on standard output.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: door_bench PATH-TO-RUXSLAB [idle-seconds]\n");
        return 2;
    }
    door_binary = fs::absolute(argv[1]);
    double idle_seconds = argc > 2 ? std::atof(argv[2]) : 10;
    signal(SIGPIPE, SIG_IGN);
    char root_template[] = "/tmp/ruxslab-bench-XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("door_bench: mkdtemp");
        return 1;
    }
    fs::path root = root_template;
    int result = 0;
    try {
        run_benchmarks(root, idle_seconds);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "door_bench: %s\n", failure.what());
        kill_running_children();
        result = 1;
    }
    fs::remove_all(root);
    return result;
}
