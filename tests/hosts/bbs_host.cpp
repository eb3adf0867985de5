// The Linux BBS node fixture. Deliberate choices:
// - The test's own ends of sockets are closed on exec, so the door holds
//   only its end and a hang-up by the test is a real one.
// - The door's process id comes from a shell that writes its own id and
//   then executes the door, so the id is the door's and the door keeps the
//   shell's standard input (no background job, whose input would be
//   /dev/null).
#include "tests/hosts/bbs_host.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

constexpr std::string_view SHELL = "/bin/sh";
constexpr std::string_view PID_FILE = "door.pid";
constexpr std::string_view MODES_BEFORE_FILE = "modes.before";
constexpr std::string_view MODES_AFTER_FILE = "modes.after";
constexpr auto PID_FILE_WAIT = std::chrono::seconds(10);
constexpr auto PID_FILE_STEP = std::chrono::milliseconds(10);

// Records the modes, runs the door as its own process (after the prefix
// given) and records again.
std::string recording_script(std::string_view door_prefix)
{
    return "stty -g > modes.before\n" + std::string(door_prefix) +
           "sh -c 'echo $$ > door.pid; exec \"$0\" \"$@\"' \"$0\" \"$@\"\n"
           "code=$?\n"
           "stty -g > modes.after\n"
           "exit $code\n";
}

// The prefix that gives the door a session of its own, without a terminal.
constexpr std::string_view NEW_SESSION = "setsid -w ";

}  // namespace

// Closes what the fixture opened.
BbsHost::~BbsHost()
{
    client.reset();
    if (door_end_ >= 0)
        close(door_end_);
    if (listener_ >= 0)
        close(listener_);
}

// The door under the recording shell.
void BbsHost::start_bbs_door(const std::vector<std::string>& parameters)
{
    start_under_shell(recording_script(""), parameters);
}

// The door under the recording shell, without a terminal of its own.
void BbsHost::start_headless_bbs_door(const std::vector<std::string>& parameters)
{
    start_under_shell(recording_script(NEW_SESSION), parameters);
}

// The door under one of the recording scripts.
void BbsHost::start_under_shell(const std::string& script,
                                const std::vector<std::string>& parameters)
{
    std::vector<std::string> arguments = {"-c", std::string(script), ruxslab_binary(),
                                          "/P" + drop_directory};
    arguments.insert(arguments.end(), parameters.begin(), parameters.end());
    sysop = std::make_unique<PtyTerminal>(std::string(SHELL), arguments, node.path());
    // The door only inherits its end; the test's copy would keep the line up.
    if (door_end_ >= 0) {
        close(door_end_);
        door_end_ = -1;
    }
}

// A socket pair, the door's end inheritable.
int BbsHost::hand_over_socket(bool telnet)
{
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0)
        return -1;
    fcntl(sockets[1], F_SETFD, FD_CLOEXEC);
    door_end_ = sockets[0];
    client = std::make_unique<TelnetClient>(sockets[1], telnet);
    return door_end_;
}

// A loopback listener on a port the system chooses.
int BbsHost::listen_for_door()
{
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return ntohs(address.sin_port);
}

// Whether a connection waits on the listener within the time.
bool BbsHost::wait_for_door_to_connect(int timeout_ms)
{
    pollfd watched{listener_, POLLIN, 0};
    return poll(&watched, 1, timeout_ms) == 1;
}

// Closes the listener.
void BbsHost::stop_listening()
{
    close(listener_);
    listener_ = -1;
}

// The door's connection, once it has made it.
void BbsHost::accept_door(bool telnet)
{
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(connection, 0);
    client = std::make_unique<TelnetClient>(connection, telnet);
}

// DOOR32.SYS of a caller "John Doe" (alias none) with 60 minutes on node 1.
void BbsHost::write_door32_sys(std::string_view comm_type, std::string_view handle)
{
    write_drop_file({"DOOR32.SYS", dos_lines({comm_type, handle, "38400", "The Demo Board 1.0",
                                              "17", "John Doe", "", "100", "60", "1", "1"})});
}

// The door's process id, once the shell has written it; -1 if it never does.
pid_t BbsHost::door_pid()
{
    std::string pid_path = node_path(PID_FILE);
    auto deadline = std::chrono::steady_clock::now() + PID_FILE_WAIT;
    while (read_file(pid_path).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(PID_FILE_STEP);
    std::string pid = read_file(pid_path);
    return pid.empty() ? -1 : static_cast<pid_t>(std::stol(pid));
}

// Signals the door, once its id is known.
void BbsHost::signal_door(int signal_number)
{
    pid_t pid = door_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, signal_number), 0);
}

// stty's record before the door.
std::string BbsHost::terminal_modes_before() const
{
    return node_file(MODES_BEFORE_FILE);
}

// stty's record after the door.
std::string BbsHost::terminal_modes_after() const
{
    return node_file(MODES_AFTER_FILE);
}
