// The door's benchmark: real ruxslab processes on pseudo-terminals, measured
// from outside as a BBS machine would see them. Prints one table: idle CPU
// per waiting node (1 and 50 nodes), key-to-echo latency, caller output rate
// for both drivers beside cat to a pseudo-terminal, start-up time to the menu
// and peak memory.
//
// Each node is a directory of its own with a DOOR.SYS for COM1 and a control
// file whose DEVICE1 is the slave side of a pseudo-terminal; the benchmark
// holds the master side and plays the caller. The doors run headless (no
// controlling terminal), as under a BBS.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Node {
    pid_t pid = -1;
    int caller = -1;       // master side of the caller's line
    int caller_slave = -1; // kept open so the line never looks hung up
    fs::path directory;
    std::string received;
};

std::string door_binary;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The node directory: path list, wall files, control file and DOOR.SYS.
void make_node_directory(const fs::path& directory, const std::string& device, bool fossil,
                         std::size_t wall_lines)
{
    fs::create_directories(directory);
    write_file(directory / "RUXSLAB.DAT",
               "\r\nLOG.TXT\r\nWALL.ANS\r\nWALL.ASC\r\nLAST.ANS\r\nLAST.ASC\r\nOLD.ANS\r\nOLD.ASC\r\n");
    std::string wall;
    for (std::size_t i = 0; i < wall_lines; ++i)
        wall += "\x1b[1;33mA line of the wall, with colour, number " + std::to_string(i) + "\r\n";
    for (const char* name : {"WALL.ANS", "WALL.ASC"})
        write_file(directory / name, wall);
    for (const char* name : {"LOG.TXT", "LAST.ANS", "LAST.ASC", "OLD.ANS", "OLD.ASC", "RUXSLAB.HLP"})
        write_file(directory / name, "");
    write_file(directory / "RUX.CTL", std::string("BBSTYPE DOORSYS\r\nDEVICE1 ") + device + "\r\n" +
                                          (fossil ? "FOSSIL\r\n" : ""));
    std::string door_sys;
    const char* lines[20] = {"COM1:", "", "", "", "38400", "", "", "", "", "BENCH CALLER",
                             "", "", "", "", "100", "", "", "", "60", "GR"};
    for (const char* line : lines)
        door_sys += std::string(line) + "\r\n";
    write_file(directory / "DOOR.SYS", door_sys);
}

// Starts one door on a new caller line.
Node start_node(const fs::path& directory, bool fossil, std::size_t wall_lines)
{
    Node node;
    node.directory = directory;
    char slave_name[128];
    if (openpty(&node.caller, &node.caller_slave, slave_name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    make_node_directory(directory, slave_name, fossil, wall_lines);
    node.pid = fork();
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
    return node;
}

// Reads what the door has sent, waiting at most timeout_ms.
bool read_caller(Node& node, int timeout_ms)
{
    pollfd watched{node.caller, POLLIN, 0};
    if (poll(&watched, 1, timeout_ms) <= 0)
        return false;
    char buffer[65536];
    ssize_t count = read(node.caller, buffer, sizeof buffer);
    if (count <= 0)
        return false;
    node.received.append(buffer, static_cast<std::size_t>(count));
    return true;
}

// Waits until text has arrived after position from; answers its end.
std::size_t wait_for(Node& node, const std::string& text, std::size_t from = 0,
                     double timeout_seconds = 30)
{
    Clock::time_point start = Clock::now();
    for (;;) {
        std::size_t found = node.received.find(text, from);
        if (found != std::string::npos)
            return found + text.size();
        if (seconds_since(start) > timeout_seconds)
            throw std::runtime_error("timed out waiting for \"" + text + "\"");
        read_caller(node, 100);
    }
}

void send(Node& node, const std::string& keys)
{
    if (write(node.caller, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("write to the caller's line failed");
}

// CPU seconds (user and system) the process has used.
double cpu_seconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    unsigned long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::stoul(field);
        if (index == 15) {
            system = std::stoul(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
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

// Quits from the menu and reaps the process.
void stop_node(Node& node)
{
    send(node, "Q");
    int status = 0;
    for (int i = 0; i < 100 && waitpid(node.pid, &status, WNOHANG) == 0; ++i)
        read_caller(node, 50);
    if (waitpid(node.pid, &status, WNOHANG) == 0) {
        kill(node.pid, SIGKILL);
        waitpid(node.pid, &status, 0);
    }
    close(node.caller);
    close(node.caller_slave);
}

const std::string MENU_READY = "Quit";

// CPU used per node while nodes wait at the menu.
double idle_cpu_percent(const fs::path& root, int nodes, double seconds)
{
    std::vector<Node> running;
    for (int i = 0; i < nodes; ++i)
        running.push_back(start_node(root / ("idle" + std::to_string(nodes) + "_" + std::to_string(i)),
                                     false, 10));
    for (Node& node : running)
        wait_for(node, MENU_READY, 0, 60);
    usleep(300000);
    std::vector<double> before;
    for (Node& node : running)
        before.push_back(cpu_seconds(node.pid));
    Clock::time_point start = Clock::now();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    double elapsed = seconds_since(start);
    double used = 0;
    for (std::size_t i = 0; i < running.size(); ++i)
        used += cpu_seconds(running[i].pid) - before[i];
    for (Node& node : running)
        stop_node(node);
    return 100.0 * used / elapsed / nodes;
}

struct Latency {
    double median_ms;
    double p99_ms;
};

// Time from a key written by the caller to its echo, in the line editor.
Latency key_to_echo(const fs::path& root)
{
    Node node = start_node(root / "latency", false, 10);
    wait_for(node, MENU_READY);
    send(node, "A");
    std::size_t position = wait_for(node, "Enter your line");
    usleep(200000);
    while (read_caller(node, 10)) {
    }
    position = node.received.size();
    std::vector<double> samples;
    for (int i = 0; i < 200; ++i) {
        char key = static_cast<char>('a' + i % 26);
        Clock::time_point start = Clock::now();
        send(node, std::string(1, key));
        position = wait_for(node, std::string(1, key), position, 5);
        samples.push_back(seconds_since(start) * 1000);
        usleep(2000);
    }
    send(node, "\rA");
    wait_for(node, MENU_READY, position);
    stop_node(node);
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

struct Throughput {
    double bytes_per_second;
    double startup_seconds;
    long peak_kb;
};

// Caller output rate while the wall is shown non-stop.
Throughput wall_output(const fs::path& root, bool fossil, std::size_t lines)
{
    Clock::time_point started = Clock::now();
    Node node = start_node(root / (fossil ? "output_fossil" : "output_internal"), fossil, lines);
    std::size_t position = wait_for(node, MENU_READY);
    double startup = seconds_since(started);
    send(node, "R");
    position = wait_for(node, "]on-stop ? ", position);
    std::size_t first = node.received.size();
    Clock::time_point start = Clock::now();
    send(node, "N");
    position = wait_for(node, "Press any Key to Continue", position, 300);
    double elapsed = seconds_since(start);
    double rate = static_cast<double>(node.received.size() - first) / elapsed;
    long peak = peak_memory_kb(node.pid);
    send(node, " ");
    wait_for(node, MENU_READY, position);
    stop_node(node);
    return {rate, startup, peak};
}

// The same bytes written by cat to a pseudo-terminal.
double cat_output(const fs::path& root, std::size_t lines)
{
    fs::path file = root / "cat_wall.txt";
    make_node_directory(root / "cat", "none", false, lines);
    fs::copy_file(root / "cat" / "WALL.ANS", file, fs::copy_options::overwrite_existing);
    int master = -1, slave = -1;
    openpty(&master, &slave, nullptr, nullptr, nullptr);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(slave, 1);
        execlp("cat", "cat", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    std::size_t total = 0;
    char buffer[65536];
    for (;;) {
        ssize_t count = read(master, buffer, sizeof buffer);
        if (count <= 0)
            break;
        total += static_cast<std::size_t>(count);
    }
    double elapsed = seconds_since(start);
    waitpid(pid, nullptr, 0);
    close(master);
    return static_cast<double>(total) / elapsed;
}

}  // namespace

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
    fs::path root = mkdtemp(root_template);
    const std::size_t wall_lines = 40000;
    try {
        double idle_one = idle_cpu_percent(root, 1, idle_seconds);
        double idle_fifty = idle_cpu_percent(root, 50, idle_seconds);
        Latency latency = key_to_echo(root);
        Throughput internal = wall_output(root, false, wall_lines);
        Throughput fossil = wall_output(root, true, wall_lines);
        double cat_rate = cat_output(root, wall_lines);
        std::printf("| measure | value |\n|---|---|\n");
        std::printf("| idle CPU, 1 waiting node | %.3f %% of a core |\n", idle_one);
        std::printf("| idle CPU per node, 50 waiting nodes | %.3f %% of a core |\n", idle_fifty);
        std::printf("| key to echo, median | %.3f ms |\n", latency.median_ms);
        std::printf("| key to echo, 99th percentile | %.3f ms |\n", latency.p99_ms);
        std::printf("| caller output, internal UART driver | %.2f MB/s |\n", internal.bytes_per_second / 1e6);
        std::printf("| caller output, FOSSIL driver | %.2f MB/s |\n", fossil.bytes_per_second / 1e6);
        std::printf("| cat to a pseudo-terminal | %.2f MB/s |\n", cat_rate / 1e6);
        std::printf("| start-up to the menu (RIP query included) | %.3f s |\n", internal.startup_seconds);
        std::printf("| peak memory of a door | %ld kB |\n", std::max(internal.peak_kb, fossil.peak_kb));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "door_bench: %s\n", failure.what());
        fs::remove_all(root);
        return 1;
    }
    fs::remove_all(root);
    return 0;
}
