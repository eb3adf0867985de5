// Host lines over file descriptors: device paths, stdio, fd:N and tcp:.
//
// Deliberate choices:
// - Every descriptor is switched to non-blocking (and put back at close), so
//   that a write never blocks: a line never deadlocks against a caller who is
//   himself waiting to send.
// - The door runs at most a few KB ahead of the caller, as a real line with
//   flow control would: output is written in small blocks, and once a block
//   finds the line full (the kernel refuses it, or TIOCOUTQ on a serial
//   device is at the limit) CTS drops until the line takes bytes again. The sender waits
//   for CTS in the one host wait, so the keyboard, the screen, the clock and
//   the hang-up signals go on meanwhile. A pseudo-terminal, a pipe and a
//   socket have no such counter: there the kernel's own buffer is the limit.
// - Bytes gathered through the window (HostLine::gather) join the block at
//   the next write, purge or send, in their order; the window covers only
//   the room before the byte that fills the block, so blocks are written
//   exactly as without it.
// - Every block written is also a look at the caller's input (one read), so
//   a key typed during a long display reaches the door within a block.
// - Output that moves no byte for the stall limit (five minutes unless the
//   control file says otherwise) is a lost carrier; so is a vanished TCP
//   peer, found by keep-alive and TCP_USER_TIMEOUT within about two
//   minutes. At close, what is left goes out while the caller takes it and
//   is dropped after half a second without progress.
// - A device path is opened with CLOCAL, so that opening and reading never
//   depend on DCD; carrier then comes from TIOCMGET where the device has
//   modem lines. A pseudo-terminal or a socket has none: carrier holds until
//   the other side hangs up or closes, and CTS is always ready.
// - Modem lines are read once per host wait (in the flusher), never while
//   the door polls.
// - SIGPIPE is ignored while a line is open, so a closed pipe or socket is a
//   lost carrier and not the end of the process.
// - fd:N is the BBS's descriptor: it is left open at close.
// - Telnet sits between the socket and the line's buffers, so the input
//   buffer holds only data bytes and the output buffer only network bytes;
//   a socket is a socket whoever opened it (fd:N, stdio, tcp:).
// - A terminal in raw mode keeps output processing off too, so the door's
//   CR LF goes out as it is; its modes are put back at close, which every
//   end of the run reaches through the exit handlers, hang-up signals
//   included.
// - A noted hang-up signal drops every line's carrier at once (a flag, no
//   system call), and output from then on is dropped.
// - The status the base class shows (carrier, CTS, input waiting) is set
//   again wherever the line changes what it comes from: a hang-up, the modem
//   lines read, the line found full or taking bytes again, input taken in or
//   out.
// - A serial device the door opened is closed without HUPCL, so closing it
//   leaves DTR and the modem as the BBS handed them over.
#include "platform/host/host_line.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/host/connect_back.h"
#include "platform/console/console.h"
#include "platform/host/hang_up_signals.h"
#include "platform/host/host_wait.h"
#include "platform/host/telnet_protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each write costs the host a wake-up of the other side, so blocks are as
// large as a stopped display allows: a caller who stops the output (Ctrl-K)
// still gets the block last written, and that stays under 4 KB.
constexpr std::size_t OUTPUT_BLOCK_SIZE = 3072;
constexpr int RUN_AHEAD_LIMIT = 2048;
constexpr std::size_t OUTPUT_HOLD_LIMIT = 65536;  // a sender that ignores CTS waits here
constexpr std::size_t INPUT_CAPACITY = 65536;
constexpr auto CLOSING_STALL_LIMIT = std::chrono::milliseconds(500);
constexpr unsigned STALL_WAIT_MS = 20;
constexpr int KEEP_ALIVE_IDLE_SECONDS = 60;
constexpr int KEEP_ALIVE_INTERVAL_SECONDS = 10;
constexpr int KEEP_ALIVE_PROBES = 6;
constexpr unsigned TCP_USER_TIMEOUT_MS = 120000;
constexpr std::size_t READ_CHUNK_SIZE = 4096;
constexpr int NO_ID = -1;
constexpr std::string_view STDIO_DEVICE = "stdio";
constexpr std::string_view DESCRIPTOR_PREFIX = "fd:";
constexpr std::string_view CONNECT_BACK_PREFIX = "tcp:";

struct LineRate {
    std::uint32_t bits_per_second;
    speed_t speed;
};

// Rates a tty can be given; a rate between two rows gets the higher one.
constexpr std::array<LineRate, 10> LINE_RATES = {{
    {300, B300},
    {600, B600},
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
}};

// The tty speed for a rate: the nearest at or above it, the fastest above all.
speed_t speed_for(std::uint32_t bits_per_second)
{
    for (const LineRate& rate : LINE_RATES)
        if (rate.bits_per_second >= bits_per_second)
            return rate.speed;
    return LINE_RATES.back().speed;
}

// How long output may make no progress before the line counts as lost.
Clock::duration stall_limit = std::chrono::minutes(5);

// What tells how much of the output the kernel still holds for the caller.
enum class QueueCounter { NONE, SERIAL_QUEUE };

// A connected TCP socket (not a local one).
bool is_tcp_socket(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           (address.ss_family == AF_INET || address.ss_family == AF_INET6);
}

// Keep-alive and a user time-out, so a vanished peer is a lost carrier within
// about two minutes; no Nagle delay, since the line writes whole blocks already and a held back
// block would hold the door back with it.
void watch_tcp_peer(int fd)
{
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &KEEP_ALIVE_IDLE_SECONDS, sizeof(int));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &KEEP_ALIVE_INTERVAL_SECONDS, sizeof(int));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &KEEP_ALIVE_PROBES, sizeof(int));
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &TCP_USER_TIMEOUT_MS, sizeof(unsigned));
}

// A descriptor's own state, to be put back at close.
struct SavedDescriptor {
    int fd = -1;
    int flags = 0;
    bool tty = false;
    termios mode{};
};

// Ignores SIGPIPE while any line is open.
int open_lines = 0;
struct sigaction saved_sigpipe{};

// A line opens: SIGPIPE is ignored from the first on.
void enter_line()
{
    if (open_lines++ > 0)
        return;
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &saved_sigpipe);
}

// A line closes: SIGPIPE is back after the last.
void leave_line()
{
    if (--open_lines == 0)
        sigaction(SIGPIPE, &saved_sigpipe, nullptr);
}

// True when fd is the program's controlling terminal, the console's. (An
// fstat of /dev/tty shows /dev/tty itself, not the terminal behind it; the
// terminal's session tells.)
bool is_console_terminal(int fd)
{
    pid_t session = tcgetsid(fd);
    return session != -1 && session == getsid(0);
}

class FdHostLine final : public HostLine {
public:
    FdHostLine(int read_fd, int write_fd, bool owns_descriptors, bool local_line,
               SocketMode socket_mode);
    ~FdHostLine() override;
    FdHostLine(const FdHostLine&) = delete;
    FdHostLine& operator=(const FdHostLine&) = delete;

    void send(std::uint8_t byte) override;
    void flush() override { write_out(CLOSING_STALL_LIMIT); }
    void purge_output() override;
    std::uint8_t take_input() override;
    void purge_input() override;
    void set_rate(std::uint32_t bits_per_second) override;

private:
    void prepare(int fd, bool local_line);
    void gather_at_block_end(std::uint8_t byte);
    void take_window();
    void reopen_window();
    void read_available();
    void take_in(const std::uint8_t* bytes, std::size_t count);
    void tell_listener();
    void hang_up();
    bool write_available();
    void write_out(Clock::duration limit);
    bool kernel_queue_full() const;
    void follow_room(bool line_full, bool queue_full);
    bool stalled(Clock::duration limit) const;
    ssize_t write_some(const std::uint8_t* bytes, std::size_t count);
    void before_wait();
    void refresh_modem_lines();
    void show_modem_lines();
    void watch_input();
    void stop_watching_input();
    void watch_output();
    void stop_watching_output();

    int read_fd_;
    int write_fd_;
    bool owns_descriptors_;
    bool socket_ = false;
    bool modem_lines_ = false;
    bool gone_ = false;
    bool data_carrier_detect_ = true;
    bool device_clear_to_send_ = true;
    bool held_ = false;          // the line is full: CTS shown low
    bool carrier_told_ = true;   // as the listener last heard it
    bool ready_told_ = true;
    QueueCounter queue_counter_ = QueueCounter::NONE;
    Clock::time_point last_progress_ = Clock::now();
    std::vector<SavedDescriptor> saved_;
    std::vector<std::uint8_t> output_;
    std::array<std::uint8_t, OUTPUT_BLOCK_SIZE> window_{};  // what gather stores without a call
    std::deque<std::uint8_t> input_;
    std::unique_ptr<TelnetProtocol> telnet_;
    int input_id_ = NO_ID;
    int output_id_ = NO_ID;
    int flusher_id_ = NO_ID;
};

// Takes over the descriptors: non-blocking, ttys in raw mode, telnet on a
// socket that speaks it, registered with the host wait.
FdHostLine::FdHostLine(int read_fd, int write_fd, bool owns_descriptors, bool local_line,
                       SocketMode socket_mode)
    : read_fd_(read_fd), write_fd_(write_fd), owns_descriptors_(owns_descriptors)
{
    enter_line();
    follow_hang_up_signals();
    prepare(read_fd_, local_line);
    if (write_fd_ != read_fd_)
        prepare(write_fd_, local_line);
    struct stat status{};
    socket_ = fstat(write_fd_, &status) == 0 && S_ISSOCK(status.st_mode);
    int modem_bits = 0;
    modem_lines_ = ioctl(read_fd_, TIOCMGET, &modem_bits) == 0;
    if (modem_lines_)
        queue_counter_ = QueueCounter::SERIAL_QUEUE;
    if (socket_ && is_tcp_socket(write_fd_))
        watch_tcp_peer(write_fd_);
    refresh_modem_lines();
    carrier_told_ = carrier();
    output_.reserve(OUTPUT_BLOCK_SIZE);
    if (socket_ && socket_mode == SocketMode::TELNET)
        telnet_ = std::make_unique<TelnetProtocol>(output_, input_);
    reopen_window();
    flusher_id_ = host_wait_add_flusher([this] { before_wait(); });
    watch_input();
}

// Writes out what the caller still takes and gives the descriptors back as
// they were; a device the door closes keeps DTR up.
FdHostLine::~FdHostLine()
{
    stop_watching_input();
    write_out(CLOSING_STALL_LIMIT);
    stop_watching_output();
    host_wait_remove_flusher(flusher_id_);
    // Newest first: stdin and stdout may share one description.
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
        if (saved->tty) {
            termios mode = saved->mode;
            if (owns_descriptors_)
                mode.c_cflag &= ~HUPCL;
            tcsetattr(saved->fd, TCSANOW, &mode);
        }
        fcntl(saved->fd, F_SETFL, saved->flags);
    }
    if (owns_descriptors_) {
        close(read_fd_);
        if (write_fd_ != read_fd_)
            close(write_fd_);
    }
    leave_line();
}

// Non-blocking, and raw mode for a tty; a local line also ignores DCD.
void FdHostLine::prepare(int fd, bool local_line)
{
    SavedDescriptor saved{.fd = fd, .flags = fcntl(fd, F_GETFL), .tty = isatty(fd) == 1};
    fcntl(fd, F_SETFL, saved.flags | O_NONBLOCK);
    if (saved.tty && tcgetattr(fd, &saved.mode) == 0) {
        termios raw = saved.mode;
        cfmakeraw(&raw);
        if (local_line) {
            raw.c_cflag |= CLOCAL | CREAD;
            raw.c_cflag &= ~HUPCL;
        }
        tcsetattr(fd, TCSANOW, &raw);
    } else {
        saved.tty = false;
    }
    saved_.push_back(saved);
}

// Gathers one byte; a full block goes out as far as the line takes it, and
// what else must reach the host while the program is busy goes with it. A
// line that has gone (or been hung up by a signal) drops it.
void FdHostLine::send(std::uint8_t byte)
{
    if (window_filled_to() != window_.data())
        take_window();
    if (gone_ || hang_up_noted())
        return;
    if (telnet_ || output_.size() + 1 >= std::min(OUTPUT_BLOCK_SIZE, output_.capacity())) {
        gather_at_block_end(byte);
        return;
    }
    // Known: the byte fits, so no growth of the buffer is built in here.
    if (output_.size() == output_.capacity())
        __builtin_unreachable();
    output_.push_back(byte);
}

// The byte through telnet, or the one that fills the buffer or the block;
// a full block goes out as far as the line takes it. Kept out of line, so
// that the plain byte of the send above saves no registers.
[[gnu::noinline]] void FdHostLine::gather_at_block_end(std::uint8_t byte)
{
    if (telnet_)
        telnet_->send(byte);
    else
        output_.push_back(byte);
    if (output_.size() < OUTPUT_BLOCK_SIZE)
        return;
    write_available();
    host_busy();
    if (output_.size() >= OUTPUT_HOLD_LIMIT)
        write_out(stall_limit);
}

// The bytes gather put in the window join the gathered output, in their
// place before any later byte; the window is closed until the next block.
void FdHostLine::take_window()
{
    output_.insert(output_.end(), window_.data(), window_filled_to());
    open_window(window_.data(), window_.data());
}

// The window over the room left in the block, so that the byte which fills
// the block still comes through send; none for telnet or a line that has
// gone. What the window held is dropped: it is taken or discarded first.
void FdHostLine::reopen_window()
{
    std::size_t room = gone_ || telnet_ || output_.size() + 1 >= OUTPUT_BLOCK_SIZE
                           ? 0
                           : OUTPUT_BLOCK_SIZE - 1 - output_.size();
    open_window(window_.data(), window_.data() + room);
}

// Discards what is gathered, and on a tty what the kernel still holds.
void FdHostLine::purge_output()
{
    output_.clear();
    reopen_window();
    if (!socket_ && isatty(write_fd_) == 1)
        tcflush(write_fd_, TCOFLUSH);
    follow_room(false, false);
}

// The next byte taken from the host; the host is watched again once there
// is room.
std::uint8_t FdHostLine::take_input()
{
    if (input_.empty())
        return 0;
    std::uint8_t byte = input_.front();
    input_.pop_front();
    show_input_waiting(!input_.empty());
    if (input_id_ == NO_ID && !gone_)
        watch_input();
    return byte;
}

// Discards the input taken from the host.
void FdHostLine::purge_input()
{
    input_.clear();
    show_input_waiting(false);
}

// Sets the rate on every tty of the line.
void FdHostLine::set_rate(std::uint32_t bits_per_second)
{
    speed_t speed = speed_for(bits_per_second);
    for (const SavedDescriptor& saved : saved_) {
        termios mode{};
        if (!saved.tty || tcgetattr(saved.fd, &mode) != 0)
            continue;
        cfsetispeed(&mode, speed);
        cfsetospeed(&mode, speed);
        tcsetattr(saved.fd, TCSANOW, &mode);
    }
}

// Reads what the host has, as much as the input buffer can hold.
void FdHostLine::read_available()
{
    std::size_t room = INPUT_CAPACITY - input_.size();
    if (room == 0) {
        stop_watching_input();
        return;
    }
    std::array<std::uint8_t, READ_CHUNK_SIZE> chunk{};
    ssize_t count = read(read_fd_, chunk.data(), std::min(room, chunk.size()));
    if (count > 0)
        take_in(chunk.data(), static_cast<std::size_t>(count));
    else if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        hang_up();
    tell_listener();
}

// Bytes from the host into the input buffer; telnet keeps only the data.
void FdHostLine::take_in(const std::uint8_t* bytes, std::size_t count)
{
    if (telnet_)
        telnet_->receive(bytes, count);
    else
        input_.insert(input_.end(), bytes, bytes + count);
    show_input_waiting(!input_.empty());
}

// The listener hears of new input or changed modem lines.
void FdHostLine::tell_listener()
{
    carrier_told_ = carrier();
    ready_told_ = clear_to_send();
    notify();
}

// The other side has gone: carrier off for good, output dropped.
void FdHostLine::hang_up()
{
    gone_ = true;
    output_.clear();
    reopen_window();
    held_ = false;
    show_modem_lines();
    stop_watching_input();
    stop_watching_output();
}

// Writes what the line takes now, without waiting, and looks at the input;
// answers whether everything has gone out.
bool FdHostLine::write_available()
{
    take_window();
    std::size_t done = 0;
    bool line_full = false;
    bool queue_full = false;
    while (!gone_ && done < output_.size() && !line_full && !queue_full) {
        queue_full = kernel_queue_full();
        if (queue_full)
            break;
        ssize_t count = write_some(output_.data() + done, output_.size() - done);
        if (count > 0)
            done += static_cast<std::size_t>(count);
        else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            line_full = true;
        else if (count == 0 || errno != EINTR)
            hang_up();
    }
    if (gone_)
        return true;
    output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(done));
    reopen_window();
    if (done > 0 || output_.empty())
        last_progress_ = Clock::now();
    follow_room(line_full, queue_full);
    if (done > 0 && input_id_ != NO_ID)
        read_available();
    return output_.empty();
}

// Writes every gathered byte, waiting on the host while the line is full;
// output that moves nothing for the limit counts as a lost carrier.
void FdHostLine::write_out(Clock::duration limit)
{
    while (!gone_ && !write_available()) {
        if (hang_up_noted() || stalled(limit)) {
            hang_up();
            break;
        }
        host_wait(STALL_WAIT_MS);
    }
}

// The kernel holds as much for the caller as the door may run ahead.
bool FdHostLine::kernel_queue_full() const
{
    int queued = 0;
    if (queue_counter_ == QueueCounter::SERIAL_QUEUE)
        ioctl(write_fd_, TIOCOUTQ, &queued);
    return queued >= RUN_AHEAD_LIMIT;
}

// CTS follows whether a whole block waits for room; the host wait watches for
// room where the kernel tells it (a full line; a serial queue is looked at
// again at the next wait).
void FdHostLine::follow_room(bool line_full, bool queue_full)
{
    held_ = (line_full || queue_full) && output_.size() >= OUTPUT_BLOCK_SIZE;
    show_modem_lines();
    if (line_full && !output_.empty())
        watch_output();
    else
        stop_watching_output();
}

// Output has waited for room longer than the limit.
bool FdHostLine::stalled(Clock::duration limit) const
{
    return !output_.empty() && Clock::now() - last_progress_ > limit;
}

// One write; a socket never raises SIGPIPE.
ssize_t FdHostLine::write_some(const std::uint8_t* bytes, std::size_t count)
{
    if (socket_)
        return ::send(write_fd_, bytes, count, MSG_NOSIGNAL);
    return write(write_fd_, bytes, count);
}

// Before every host wait: a hang-up signal hangs the line up, gathered
// output goes out as far as the line takes it, a stalled line is lost, modem
// lines are read; the listener hears of any change, also of a hang-up found
// while writing.
void FdHostLine::before_wait()
{
    if (hang_up_noted() && !gone_)
        hang_up();
    if (!gone_ && !write_available() && stalled(stall_limit))
        hang_up();
    refresh_modem_lines();
    if (carrier() != carrier_told_ || clear_to_send() != ready_told_)
        tell_listener();
}

// DCD and CTS from the device where it has modem lines.
void FdHostLine::refresh_modem_lines()
{
    int modem_bits = 0;
    if (!modem_lines_ || ioctl(read_fd_, TIOCMGET, &modem_bits) != 0)
        return;
    data_carrier_detect_ = (modem_bits & TIOCM_CAR) != 0;
    device_clear_to_send_ = (modem_bits & TIOCM_CTS) != 0;
    show_modem_lines();
}

// Carrier and CTS as the status reads answer them: the device's lines, less
// a line that has gone or is full.
void FdHostLine::show_modem_lines()
{
    show_carrier(!gone_ && data_carrier_detect_);
    show_clear_to_send(device_clear_to_send_ && !held_);
}

// The host wait reads the line from now on.
void FdHostLine::watch_input()
{
    input_id_ = host_wait_add_input(read_fd_, [this] { read_available(); });
}

// The host wait no longer reads the line.
void FdHostLine::stop_watching_input()
{
    if (input_id_ == NO_ID)
        return;
    host_wait_remove_input(input_id_);
    input_id_ = NO_ID;
}

// The host wait writes out what waits as soon as the line has room.
void FdHostLine::watch_output()
{
    if (output_id_ == NO_ID)
        output_id_ = host_wait_add_output(write_fd_, [this] {
            bool was_ready = clear_to_send();
            write_available();
            if (clear_to_send() != was_ready || !carrier())
                tell_listener();
        });
}

// The host wait no longer watches for room.
void FdHostLine::stop_watching_output()
{
    if (output_id_ == NO_ID)
        return;
    host_wait_remove_input(output_id_);
    output_id_ = NO_ID;
}

// Lower-cased copy, for the keywords.
std::string lower_case(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The descriptor of "fd:N", or -1 when N is no open descriptor.
int handed_over_descriptor(const std::string& device)
{
    std::string number = device.substr(DESCRIPTOR_PREFIX.size());
    if (number.empty() || number.size() > 9 ||
        !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
        return -1;
    int fd = std::stoi(number);
    return fcntl(fd, F_GETFD) == -1 ? -1 : fd;
}

// The caller on standard input and output; a console terminal is handed over.
std::unique_ptr<HostLine> open_stdio_line(SocketMode socket_mode)
{
    if (isatty(STDIN_FILENO) == 1 && is_console_terminal(STDIN_FILENO))
        console_go_headless();
    return std::make_unique<FdHostLine>(STDIN_FILENO, STDOUT_FILENO, false, false, socket_mode);
}

// The descriptor the BBS handed over as "fd:N".
std::unique_ptr<HostLine> open_handed_over_line(const std::string& device, SocketMode socket_mode,
                                                std::string& failure)
{
    int fd = handed_over_descriptor(device);
    if (fd < 0) {
        failure = device + ": not an open descriptor";
        return nullptr;
    }
    return std::make_unique<FdHostLine>(fd, fd, false, false, socket_mode);
}

// A connection to the BBS's listener, "tcp:HOST:PORT".
std::unique_ptr<HostLine> open_connect_back_line(const std::string& device, SocketMode socket_mode,
                                                 std::string& failure)
{
    std::string reason;
    int fd = connect_back(device.substr(CONNECT_BACK_PREFIX.size()), reason);
    if (fd < 0) {
        failure = device + ": " + reason;
        return nullptr;
    }
    return std::make_unique<FdHostLine>(fd, fd, true, false, socket_mode);
}

// A serial tty or a pseudo-terminal by its path.
std::unique_ptr<HostLine> open_device_line(const std::string& device, std::string& failure)
{
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure = device + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<FdHostLine>(fd, fd, true, true, SocketMode::CLEAN);
}

}  // namespace

// Opens the line named by a DEVICEn value.
std::unique_ptr<HostLine> open_host_line(const std::string& device, SocketMode socket_mode,
                                         std::string& failure)
{
    std::string keyword = lower_case(device);
    if (keyword == STDIO_DEVICE)
        return open_stdio_line(socket_mode);
    if (keyword.starts_with(DESCRIPTOR_PREFIX))
        return open_handed_over_line(device, socket_mode, failure);
    if (keyword.starts_with(CONNECT_BACK_PREFIX))
        return open_connect_back_line(device, socket_mode, failure);
    return open_device_line(device, failure);
}

// Whether a line is open.
bool host_lines_open()
{
    return open_lines > 0;
}

// How long output may stand still before the line counts as lost.
void host_lines_set_stall_limit(std::uint32_t seconds)
{
    stall_limit = std::chrono::seconds(seconds);
}
