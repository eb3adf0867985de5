// The door's benchmark: real ruxslab processes on pseudo-terminals, measured
// from outside as a BBS machine would see them. Prints one markdown table
// (measure, value, unit, reference, reference value), each figure beside
// what the machine itself does in the same run: idle CPU and wake-ups of 1
// and 50 doors waiting at the menu beside as many cats waiting on a pty,
// and of one door with the sysop's console beside the door without one;
// key-to-echo latency in the line editor beside cat's echo, sampled in
// turn; caller output rate and CPU per megabyte of a 50 MB wall for both
// drivers beside cat of the same file; peak memory showing the 50 MB wall and a 1 GB sparse wall
// beside cat's; start-up to the menu beside the RIP wait's own delays; the
// same wall shown with a watcher attached to the node, its rate beside the
// rate without one in the same run, and how long the watcher waits for the
// screen meanwhile beside the tenth of a second it should.
//
// Usage: door_bench PATH-TO-RUXSLAB [idle-seconds [group...]], the groups
// being idle, echo, output, watch, memory and page (all of them by default).
//
// Each node is a directory of its own, set up as a BBS leaves a node: the
// path list, the wall files, a control file (BBSTYPE DOORSYS, DEVICE1 the
// slave side of a pseudo-terminal, FOSSIL for the FOSSIL driver) and a
// DOOR.SYS for COM1. The benchmark holds the master side and plays the
// caller. The doors run headless (no controlling terminal), as under a BBS,
// but for the one that shows the sysop's console on a pty of its own (TERM
// xterm-256color), which the benchmark reads only between measures.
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
// - Wake-ups are the times the scheduler ran the process's threads (the
//   second field of schedstat's three is the wait, the third the count).
// - The walls are written once and linked into each node, and the 1 GB
//   wall is a megabyte of text followed by a hole, so the disk holds little;
//   its display is broken off with Ctrl-K once 8 MB have arrived.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Node {
    pid_t pid = -1;
    int caller = -1;        // master side of the caller's line
    int caller_slave = -1;  // kept open so the line never looks hung up
    int console = -1;       // master side of the sysop's console, when there is one
    fs::path directory;
    std::string received;
    Clock::time_point started;
};

std::string door_binary;
std::vector<pid_t> running_children;  // children, killed when the benchmark fails

constexpr std::size_t IDLE_NODES_MANY = 50;
constexpr unsigned short CONSOLE_ROWS = 25;
constexpr unsigned short CONSOLE_COLUMNS = 80;
constexpr std::uint64_t SHORT_WALL_BYTES = 500;
constexpr std::uint64_t LONG_WALL_BYTES = 50'000'000;
constexpr std::uint64_t PAGE_WALL_BYTES = 20'000'000;
constexpr int DIALOGUE_SAMPLES = 5;
constexpr std::uint64_t SPARSE_WALL_TEXT_BYTES = 1'000'000;
constexpr std::uint64_t SPARSE_WALL_BYTES = 1ULL << 30;
constexpr std::size_t SPARSE_WALL_SHOWN = 8'000'000;
constexpr double RIP_WAIT_DELAYS_MS = 222 + 667 * 2;
constexpr int LATENCY_SAMPLES = 500;
constexpr useconds_t LATENCY_GAP_US = 1000;
constexpr useconds_t SETTLE_US = 300000;
constexpr double START_TIMEOUT_SECONDS = 60;
constexpr double STEP_TIMEOUT_SECONDS = 30;
constexpr double DISPLAY_TIMEOUT_SECONDS = 300;
constexpr int QUIT_POLLS = 100;
constexpr int QUIT_POLL_MS = 50;
constexpr std::size_t READ_BLOCK = 65536;
constexpr int WATCH_POLL_MS = 5;
constexpr double WATCH_UPDATE_PERIOD_MS = 100;  // ten screens a second
const std::string WATCH_SOCKET = "ruxslab-node1.sock";

const std::string MENU_READY = "Quit";  // the menu's last entry
const std::string RIP_QUERY = "\x1b[!";
const std::string LINE_PROMPT = "Enter your line";
const std::string OKAY_PROMPT = "Is this Okay?";
const std::string ANOTHER_LINE_PROMPT = "Add Another Line?";
const std::string PAGE_PROMPT_END = "]on-stop ? ";
const std::string WALL_END_PROMPT = "Press any Key to Continue";
const std::string BREAK_OFF = "\x0B";  // Ctrl-K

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
// text plain in the ASCII copy; lines are added until it holds bytes bytes.
std::string wall_text(std::uint64_t bytes, bool ansi)
{
    std::string wall;
    for (std::size_t i = 0; wall.size() < bytes; ++i)
        wall += (ansi ? "\x1b[1;33m" : "") + std::string("A line of the wall, with colour, number ") +
                std::to_string(i) + "\r\n";
    return wall;
}

// The wall of a node that waits: a few lines.
std::string short_wall(bool ansi)
{
    return wall_text(SHORT_WALL_BYTES, ansi);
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

// The node directory: path list, wall files (the ANSI wall linked from
// ansi_wall when one is given), help file, control file and DOOR.SYS.
void make_node_directory(const fs::path& directory, const std::string& device, bool fossil,
                         const fs::path& ansi_wall, const std::string& control_lines)
{
    fs::create_directories(directory);
    write_file(directory / "RUXSLAB.DAT", directory.string() +
                                              "/\r\nLOG.TXT\r\nWALL.ANS\r\nWALL.ASC\r\nLAST.ANS\r\n"
                                              "LAST.ASC\r\nOLD.ANS\r\nOLD.ASC\r\n");
    if (ansi_wall.empty())
        write_file(directory / "WALL.ANS", short_wall(true));
    else
        fs::create_hard_link(ansi_wall, directory / "WALL.ANS");
    write_file(directory / "WALL.ASC", short_wall(false));
    for (const char* name : {"LOG.TXT", "LAST.ANS", "LAST.ASC", "OLD.ANS", "OLD.ASC", "RUXSLAB.HLP"})
        write_file(directory / name, "");
    write_file(directory / "RUX.CTL",
               "BBSTYPE DOORSYS\r\nDEVICE1 " + device + "\r\n" + (fossil ? "FOSSIL\r\n" : "") + control_lines);
    write_file(directory / "DOOR.SYS", door_sys_text());
}

// Whether a door has the sysop's console: none (headless, as under a BBS
// that gives it no terminal) or an 80 x 25 pty as its controlling terminal
// and standard input and output, as when the BBS runs on the sysop's screen.
enum class Console { NONE, TERMINAL };

// Opens the sysop's console: an 80 x 25 pty; answers the slave side.
int open_console(Node& node)
{
    winsize size{};
    size.ws_row = CONSOLE_ROWS;
    size.ws_col = CONSOLE_COLUMNS;
    int slave = -1;
    if (openpty(&node.console, &slave, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    return slave;
}

// In the child: standard input, output and error on the descriptor.
void redirect_standard_streams(int fd)
{
    for (int standard = 0; standard <= 2; ++standard)
        dup2(fd, standard);
}

// The doors' environment: the benchmark's, with the terminal type and
// locale of the console's terminal.
std::vector<char*> console_environment()
{
    static std::vector<std::string> entries;
    if (entries.empty()) {
        for (char** variable = environ; *variable != nullptr; ++variable) {
            std::string entry = *variable;
            if (entry.rfind("TERM=", 0) != 0 && entry.rfind("LANG=", 0) != 0 && entry.rfind("LC_", 0) != 0)
                entries.push_back(entry);
        }
        entries.insert(entries.end(), {"TERM=xterm-256color", "LANG=C.UTF-8"});
    }
    std::vector<char*> list;
    for (std::string& entry : entries)
        list.push_back(entry.data());
    list.push_back(nullptr);
    return list;
}

// Starts one door on a new caller line in its node directory, headless or
// with the sysop's console.
Node start_node(const fs::path& directory, bool fossil, const fs::path& ansi_wall = {},
                Console console = Console::NONE, const std::string& control_lines = "")
{
    Node node;
    node.directory = directory;
    char slave_name[128];
    if (openpty(&node.caller, &node.caller_slave, slave_name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    int console_slave = console == Console::TERMINAL ? open_console(node) : -1;
    make_node_directory(directory, slave_name, fossil, ansi_wall, control_lines);
    std::vector<char*> environment = console_environment();
    node.started = Clock::now();
    node.pid = fork();
    if (node.pid < 0)
        throw std::runtime_error("fork failed");
    if (node.pid == 0) {
        setsid();
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        if (console_slave >= 0) {
            ioctl(console_slave, TIOCSCTTY, 0);
            redirect_standard_streams(console_slave);
        } else {
            redirect_standard_streams(open("/dev/null", O_RDWR));
        }
        execle(door_binary.c_str(), "ruxslab", static_cast<char*>(nullptr), environment.data());
        _exit(127);
    }
    if (console_slave >= 0)
        close(console_slave);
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

// Waits until at least bytes bytes have arrived after position from.
void wait_for_bytes(Node& node, std::size_t from, std::size_t bytes)
{
    Clock::time_point start = Clock::now();
    while (node.received.size() < from + bytes) {
        if (seconds_since(start) > DISPLAY_TIMEOUT_SECONDS)
            throw std::runtime_error("timed out waiting for the wall from " +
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

struct CpuUse {
    double seconds = 0;       // run time of all threads
    double wake_ups = 0;      // times they were scheduled
};

// The CPU time and scheduling count of a process's threads, to the nanosecond.
CpuUse cpu_use(pid_t pid)
{
    CpuUse use;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long run_ns = 0;
        unsigned long long wait_ns = 0;
        unsigned long long slices = 0;
        schedstat >> run_ns >> wait_ns >> slices;
        use.seconds += static_cast<double>(run_ns) / 1e9;
        use.wake_ups += static_cast<double>(slices);
    }
    return use;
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
    if (node.console >= 0)
        close(node.console);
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

// cat on a raw pseudo-terminal of its own, reading it and echoing what the
// caller types.
Node start_cat(const fs::path& directory)
{
    Node node;
    node.directory = directory;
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
    return node;
}

// Ends a cat.
void stop_cat(Node& node)
{
    kill(node.pid, SIGTERM);
    reap(node);
}

struct Idle {
    double cpu_percent;       // of one core, all processes together
    double wake_ups_per_second;
};

// CPU and wake-ups of processes that wait, over seconds.
Idle idle_use(const std::vector<Node>& waiting, double seconds)
{
    std::vector<CpuUse> before;
    for (const Node& node : waiting)
        before.push_back(cpu_use(node.pid));
    Clock::time_point start = Clock::now();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    Idle idle{0, 0};
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        CpuUse after = cpu_use(waiting[i].pid);
        idle.cpu_percent += after.seconds - before[i].seconds;
        idle.wake_ups_per_second += after.wake_ups - before[i].wake_ups;
    }
    double elapsed = seconds_since(start);
    idle.cpu_percent = 100.0 * idle.cpu_percent / elapsed;
    idle.wake_ups_per_second /= elapsed;
    return idle;
}

// Reads what the door has shown on the sysop's console until nothing comes
// for a moment.
void drain_console(Node& node)
{
    std::string shown;
    while (node.console >= 0 && read_into(node.console, shown, 10))
        shown.clear();
}

// Doors waiting at the menu, all together, headless or each with a console.
Idle idle_doors(const fs::path& root, std::size_t nodes, double seconds, Console console = Console::NONE)
{
    std::vector<Node> waiting;
    const std::string name = console == Console::TERMINAL ? "idle_console" : "idle";
    for (std::size_t i = 0; i < nodes; ++i)
        waiting.push_back(start_node(root / (name + std::to_string(nodes) + "_" + std::to_string(i)), false, {},
                                     console));
    for (Node& node : waiting)
        wait_for(node, MENU_READY, 0, START_TIMEOUT_SECONDS);
    usleep(SETTLE_US);
    for (Node& node : waiting) {
        drain(node);
        drain_console(node);
    }
    Idle idle = idle_use(waiting, seconds);
    for (Node& node : waiting)
        stop_node(node);
    return idle;
}

// As many cats waiting for input on their ptys: what a blocked process costs.
Idle idle_cats(const fs::path& root, std::size_t count, double seconds)
{
    std::vector<Node> waiting;
    for (std::size_t i = 0; i < count; ++i)
        waiting.push_back(start_cat(root / ("idle_cat" + std::to_string(i))));
    usleep(SETTLE_US);
    Idle idle = idle_use(waiting, seconds);
    for (Node& node : waiting)
        stop_cat(node);
    return idle;
}

struct Latency {
    double median_ms;
    double p99_ms;
};

// The time in milliseconds from a key written on the caller's side to its
// echo, the line drained to position before.
double echo_time(Node& node, std::size_t& position, char key)
{
    Clock::time_point start = Clock::now();
    send(node, std::string(1, key));
    position = wait_for(node, std::string(1, key), position, 5);
    return seconds_since(start) * 1000;
}

// Median and 99th percentile of samples.
Latency latency_of(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

// A door at the prompt of its line editor, the line drained to position.
Node door_at_line_editor(const fs::path& root, std::size_t& position)
{
    Node node = start_node(root / "latency", false);
    position = wait_for(node, MENU_READY, 0, START_TIMEOUT_SECONDS);
    send(node, "A");
    wait_for(node, LINE_PROMPT, position);
    usleep(SETTLE_US);
    position = drain(node);
    return node;
}

// Key to echo in the door's line editor, and through cat on a raw
// pseudo-terminal (the floor the machine itself sets for any echo), the two
// sampled in turn so that both meet the same load.
std::pair<Latency, Latency> key_to_echo(const fs::path& root)
{
    std::size_t door_position = 0;
    Node door = door_at_line_editor(root, door_position);
    Node cat = start_cat(root / "cat_echo");
    std::size_t cat_position = 0;
    std::vector<double> door_samples;
    std::vector<double> cat_samples;
    for (int i = 0; i < LATENCY_SAMPLES; ++i) {
        char key = static_cast<char>('a' + i % 26);
        door_samples.push_back(echo_time(door, door_position, key));
        usleep(LATENCY_GAP_US);
        cat_samples.push_back(echo_time(cat, cat_position, key));
        usleep(LATENCY_GAP_US);
    }
    stop_cat(cat);
    send(door, "\rA");
    wait_for(door, MENU_READY, door_position);
    stop_node(door);
    return {latency_of(door_samples), latency_of(cat_samples)};
}

struct Output {
    double bytes_per_second = 0;
    double cpu_ms_per_megabyte = 0;
    long peak_kb = 0;
};

// A watcher attached to a node's watch socket: a thread of its own reads
// every update as soon as it comes and notes when each came.
class Watcher {
public:
    explicit Watcher(const fs::path& socket)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (socket.string().size() >= sizeof address.sun_path)
            throw std::runtime_error("the watch socket's path is too long: " + socket.string());
        socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot attach to " + socket.string());
        reader_ = std::thread([this] { read_updates(); });
    }
    ~Watcher()
    {
        stop();
        close(fd_);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Stops reading; the arrivals are final.
    void stop()
    {
        stop_ = true;
        if (reader_.joinable())
            reader_.join();
    }
    // The longest time in milliseconds without an update from start to end.
    double longest_gap_ms(Clock::time_point start, Clock::time_point end) const
    {
        Clock::time_point last = start;
        double longest = 0;
        for (Clock::time_point arrival : arrivals_) {
            if (arrival <= start || arrival >= end)
                continue;
            longest = std::max(longest, std::chrono::duration<double, std::milli>(arrival - last).count());
            last = arrival;
        }
        return std::max(longest, std::chrono::duration<double, std::milli>(end - last).count());
    }

private:
    // Reads until stopped or the door has gone.
    void read_updates()
    {
        std::string block;
        while (!stop_) {
            block.clear();
            if (read_into(fd_, block, WATCH_POLL_MS))
                arrivals_.push_back(Clock::now());
        }
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::vector<Clock::time_point> arrivals_;
    std::thread reader_;
};

struct WallRun {
    Output output;
    double startup_to_rip_query = 0;
    double startup_to_menu = 0;
    double watcher_longest_gap_ms = 0;  // with a watcher
};

// Start-up times, then the caller's output rate and the door's CPU while
// the wall is shown non-stop (to a watcher as well, when asked), then the
// door's peak memory.
WallRun wall_output(const fs::path& root, bool fossil, const fs::path& wall, const std::string& name,
                    bool watched = false)
{
    Node node = start_node(root / (name + (fossil ? "_fossil" : "_internal")), fossil, wall);
    WallRun run;
    std::size_t position = wait_for(node, RIP_QUERY, 0, START_TIMEOUT_SECONDS);
    run.startup_to_rip_query = seconds_since(node.started);
    position = wait_for(node, MENU_READY, position, START_TIMEOUT_SECONDS);
    run.startup_to_menu = seconds_since(node.started);
    std::unique_ptr<Watcher> watcher;
    if (watched)
        watcher = std::make_unique<Watcher>(node.directory / WATCH_SOCKET);
    send(node, "R");
    wait_for(node, PAGE_PROMPT_END, position);
    std::size_t first = drain(node);
    CpuUse before = cpu_use(node.pid);
    Clock::time_point start = Clock::now();
    send(node, "N");
    position = wait_for(node, WALL_END_PROMPT, first, DISPLAY_TIMEOUT_SECONDS);
    Clock::time_point end = Clock::now();
    double elapsed = seconds_since(start);
    double megabytes = static_cast<double>(node.received.size() - first) / 1e6;
    run.output.bytes_per_second = megabytes * 1e6 / elapsed;
    run.output.cpu_ms_per_megabyte = (cpu_use(node.pid).seconds - before.seconds) * 1000 / megabytes;
    run.output.peak_kb = peak_memory_kb(node.pid);
    if (watcher) {
        watcher->stop();
        run.watcher_longest_gap_ms = watcher->longest_gap_ms(start, end);
    }
    send(node, " ");
    wait_for(node, MENU_READY, position);
    watcher.reset();
    stop_node(node);
    return run;
}

// The door's peak memory once the first bytes of a huge wall are shown; the
// display is then broken off.
long huge_wall_memory(const fs::path& root, const fs::path& wall)
{
    Node node = start_node(root / "memory_huge", true, wall);
    std::size_t position = wait_for(node, MENU_READY, 0, START_TIMEOUT_SECONDS);
    send(node, "R");
    wait_for(node, PAGE_PROMPT_END, position);
    std::size_t first = drain(node);
    send(node, "N");
    wait_for_bytes(node, first, SPARSE_WALL_SHOWN);
    long peak_kb = peak_memory_kb(node.pid);
    send(node, BREAK_OFF);
    position = wait_for(node, WALL_END_PROMPT, first, DISPLAY_TIMEOUT_SECONDS);
    send(node, " ");
    wait_for(node, MENU_READY, position);
    stop_node(node);
    return peak_kb;
}

// cat of a file to a pseudo-terminal in raw mode, read as the door's output
// is read: rate, CPU per megabyte and peak memory. With a limit, cat is
// stopped once that much has arrived. The peak is read from /proc while cat
// runs: the peak wait4 reports counts the pages of the process it started from.
Output cat_file(const fs::path& file, std::size_t limit = 0)
{
    int master = -1;
    int slave = -1;
    open_raw_pty(master, slave);
    Clock::time_point start = Clock::now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, 1);
    const char* arguments[] = {"cat", file.c_str(), nullptr};
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, "cat", &actions, nullptr, const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        throw std::runtime_error("cannot start cat");
    running_children.push_back(pid);
    close(slave);
    std::string block;
    std::size_t total = 0;
    long peak_kb = 0;
    while ((limit == 0 || total < limit) && read_into(master, block, -1)) {
        total += block.size();
        block.clear();
        peak_kb = std::max(peak_kb, peak_memory_kb(pid));
    }
    double elapsed = seconds_since(start);
    if (limit != 0)
        kill(pid, SIGTERM);
    close(master);
    rusage usage{};
    wait4(pid, nullptr, 0, &usage);
    std::erase(running_children, pid);
    double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    double megabytes = static_cast<double>(total) / 1e6;
    return {megabytes * 1e6 / elapsed, cpu * 1000 / megabytes, peak_kb};
}

// The 50 MB wall, written once for every group that shows it.
fs::path make_long_wall(const fs::path& root)
{
    fs::path file = root / "long_wall.ans";
    if (!fs::exists(file))
        write_file(file, wall_text(LONG_WALL_BYTES, true));
    return file;
}

// The 1 GB wall: a megabyte of lines, then a hole up to its size.
fs::path make_sparse_wall(const fs::path& root)
{
    fs::path file = root / "sparse_wall.ans";
    write_file(file, wall_text(SPARSE_WALL_TEXT_BYTES, true));
    fs::resize_file(file, SPARSE_WALL_BYTES);
    return file;
}

// The caller's wait after an add-line dialogue: from the N that ends it to
// the menu, the node's control file given the lines; the median of a few
// dialogues, each a visit of its own.
double dialogue_wait_ms(const fs::path& root, const fs::path& wall, const std::string& control_lines,
                        int samples = DIALOGUE_SAMPLES)
{
    std::vector<double> waits;
    for (int sample = 0; sample < samples; ++sample) {
        Node node = start_node(root / "dialogue", false, wall, Console::NONE, control_lines);
        std::size_t position = wait_for(node, MENU_READY, 0, START_TIMEOUT_SECONDS);
        send(node, "A");
        position = wait_for(node, LINE_PROMPT, position);
        send(node, "`$A line of the benchmark\r");
        position = wait_for(node, OKAY_PROMPT, position);
        send(node, "Y");
        wait_for(node, ANOTHER_LINE_PROMPT, position);
        usleep(SETTLE_US);
        position = drain(node);
        const Clock::time_point start = Clock::now();
        send(node, "N");
        wait_for(node, MENU_READY, position);
        waits.push_back(seconds_since(start) * 1000);
        stop_node(node);
        fs::remove_all(root / "dialogue");
    }
    std::sort(waits.begin(), waits.end());
    return waits[waits.size() / 2];
}

// One row of the table: the figure, and what it is measured against.
void print_row(const std::string& name, double value, const char* unit, int decimals,
               const std::string& reference, double reference_value)
{
    std::printf("| %s | %.*f | %s | %s | %.*f |\n", name.c_str(), decimals, value, unit, reference.c_str(),
                decimals, reference_value);
}

// Whether a group of measures was asked for.
bool wanted(const std::vector<std::string>& groups, const std::string& group)
{
    return groups.empty() || std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Idle CPU and wake-ups of 1 and 50 doors beside as many cats, and of one
// door with the sysop's console beside the door without one.
void run_idle(const fs::path& root, double seconds)
{
    Idle one = idle_doors(root, 1, seconds);
    Idle one_console = idle_doors(root, 1, seconds, Console::TERMINAL);
    Idle one_cat = idle_cats(root, 1, seconds);
    Idle many = idle_doors(root, IDLE_NODES_MANY, seconds);
    Idle many_cats = idle_cats(root, IDLE_NODES_MANY, seconds);
    print_row("idle CPU, 1 door waiting at the menu", one.cpu_percent, "% of a core", 4,
              "1 cat waiting on a pty", one_cat.cpu_percent);
    print_row("wake-ups, 1 door waiting at the menu", one.wake_ups_per_second, "per second", 1,
              "1 cat waiting on a pty", one_cat.wake_ups_per_second);
    print_row("idle CPU, 1 door waiting at the menu, sysop's console on a pty", one_console.cpu_percent,
              "% of a core", 4, "the door without a console, this run", one.cpu_percent);
    print_row("wake-ups, 1 door waiting at the menu, sysop's console on a pty", one_console.wake_ups_per_second,
              "per second", 1, "the door without a console, this run", one.wake_ups_per_second);
    print_row("idle CPU, 50 doors waiting at the menu, together", many.cpu_percent, "% of a core", 4,
              "50 cats waiting on ptys", many_cats.cpu_percent);
    print_row("wake-ups, 50 doors waiting at the menu, together", many.wake_ups_per_second, "per second", 1,
              "50 cats waiting on ptys", many_cats.wake_ups_per_second);
}

// The wait after a dialogue with a 20 MB wall and a web page to renew: the
// page of the last dialogue renewed (the page kept outside the node, made
// by a dialogue before the measured ones), and a page made whole (a new
// node each time, no page yet); beside the same dialogue with no page.
void run_page(const fs::path& root)
{
    const fs::path wall = root / "page_wall.ans";
    write_file(wall, wall_text(PAGE_WALL_BYTES, true));
    const double without_page = dialogue_wait_ms(root, wall, "");
    const double whole_page = dialogue_wait_ms(root, wall, "HTMLWALL wall.html\r\n");
    const std::string kept_page = "HTMLWALL " + (root / "kept_wall.html").string() + "\r\n";
    dialogue_wait_ms(root, wall, kept_page, 1);
    const double renewed_page = dialogue_wait_ms(root, wall, kept_page);
    print_row("caller's wait after a dialogue, 20 MB wall, HTMLWALL page renewed", renewed_page, "ms", 1,
              "the same dialogue without HTMLWALL", without_page);
    print_row("caller's wait after a dialogue, 20 MB wall, HTMLWALL page made whole", whole_page, "ms", 1,
              "the same dialogue without HTMLWALL", without_page);
}

// Key to echo beside cat's echo.
void run_echo(const fs::path& root)
{
    auto [door, cat] = key_to_echo(root);
    print_row("key to echo in the line editor, median", door.median_ms, "ms", 3, "cat's echo on a pty",
              cat.median_ms);
    print_row("key to echo in the line editor, 99th percentile", door.p99_ms, "ms", 3,
              "cat's echo on a pty", cat.p99_ms);
}

// Output of the 50 MB wall through both drivers beside cat, with start-up.
void run_output(const fs::path& root)
{
    fs::path wall = make_long_wall(root);
    WallRun internal = wall_output(root, false, wall, "output");
    WallRun fossil = wall_output(root, true, wall, "output");
    Output cat = cat_file(wall);
    const std::string cat_name = "cat of the same wall to a pty";
    print_row("caller output, INTERNAL driver, 50 MB wall", internal.output.bytes_per_second / 1e6, "MB/s", 2,
              cat_name, cat.bytes_per_second / 1e6);
    print_row("CPU per MB of caller output, INTERNAL driver", internal.output.cpu_ms_per_megabyte, "ms", 1,
              cat_name, cat.cpu_ms_per_megabyte);
    print_row("caller output, FOSSIL driver, 50 MB wall", fossil.output.bytes_per_second / 1e6, "MB/s", 2,
              cat_name, cat.bytes_per_second / 1e6);
    print_row("CPU per MB of caller output, FOSSIL driver", fossil.output.cpu_ms_per_megabyte, "ms", 1,
              cat_name, cat.cpu_ms_per_megabyte);
    print_row("peak memory showing the 50 MB wall",
              static_cast<double>(std::max(internal.output.peak_kb, fossil.output.peak_kb)), "kB", 0, cat_name,
              static_cast<double>(cat.peak_kb));
    print_row("start-up to the RIP query", internal.startup_to_rip_query * 1000, "ms", 1, "none", 0);
    print_row("start-up to the menu, terminal that does not answer the RIP query",
              internal.startup_to_menu * 1000, "ms", 1, "the RIP wait's own delays", RIP_WAIT_DELAYS_MS);
}

// The 50 MB wall shown through each driver without a watcher and then with
// one attached to the node: the rates side by side, and the watcher's
// longest wait for the screen beside the tenth of a second it may be.
void run_watch(const fs::path& root)
{
    fs::path wall = make_long_wall(root);
    for (bool fossil : {false, true}) {
        const std::string driver = fossil ? "FOSSIL" : "INTERNAL";
        WallRun alone = wall_output(root, fossil, wall, "unwatched");
        WallRun watched = wall_output(root, fossil, wall, "watched", true);
        print_row("caller output with a watcher, " + driver + " driver, 50 MB wall",
                  watched.output.bytes_per_second / 1e6, "MB/s", 2, "the same without a watcher, this run",
                  alone.output.bytes_per_second / 1e6);
        print_row("watcher's longest wait for the screen meanwhile, " + driver + " driver",
                  watched.watcher_longest_gap_ms, "ms", 1, "a tenth of a second", WATCH_UPDATE_PERIOD_MS);
    }
}

// Peak memory with the 1 GB wall beside cat's.
void run_memory(const fs::path& root)
{
    fs::path wall = make_sparse_wall(root);
    long door = huge_wall_memory(root, wall);
    Output cat = cat_file(wall, SPARSE_WALL_SHOWN);
    print_row("peak memory showing a 1 GB sparse wall", static_cast<double>(door), "kB", 0,
              "cat of the same wall to a pty", static_cast<double>(cat.peak_kb));
}

// Runs the measures asked for in the directory root, printing the table.
void run_benchmarks(const fs::path& root, double idle_seconds, const std::vector<std::string>& groups)
{
    std::printf("| measure | value | unit | reference | reference value |\n|---|---|---|---|---|\n");
    std::fflush(stdout);
    if (wanted(groups, "idle"))
        run_idle(root, idle_seconds);
    if (wanted(groups, "echo"))
        run_echo(root);
    if (wanted(groups, "output"))
        run_output(root);
    if (wanted(groups, "watch"))
        run_watch(root);
    if (wanted(groups, "memory"))
        run_memory(root);
    if (wanted(groups, "page"))
        run_page(root);
}

}  // namespace

// door_bench PATH-TO-RUXSLAB [idle-seconds [group...]]: the table on standard output.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: door_bench PATH-TO-RUXSLAB [idle-seconds [idle|echo|output|watch|memory...]]\n");
        return 2;
    }
    door_binary = fs::absolute(argv[1]);
    double idle_seconds = argc > 2 ? std::atof(argv[2]) : 10;
    std::vector<std::string> groups(argv + std::min(argc, 3), argv + argc);
    signal(SIGPIPE, SIG_IGN);
    std::string root_template = (fs::temp_directory_path() / "ruxslab-bench-XXXXXX").string();
    if (mkdtemp(root_template.data()) == nullptr) {
        std::perror("door_bench: mkdtemp");
        return 1;
    }
    fs::path root = root_template;
    int result = 0;
    try {
        run_benchmarks(root, idle_seconds, groups);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "door_bench: %s\n", failure.what());
        kill_running_children();
        result = 1;
    }
    fs::remove_all(root);
    return result;
}
