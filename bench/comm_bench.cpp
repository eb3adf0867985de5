// In-process benchmarks of the caller's line: bytes per second from
// comm_send_char to a pseudo-terminal through each driver, beside write(2)
// of the same bytes to the same kind of line; bytes per second from the
// caller into the door through each driver, beside cat(1) reading the same
// kind of line; and the CPU a door uses while
// it waits at get_key, locally and for a remote caller, beside the same
// poll written naively (no time slice given up).
//
// Deliberate choices:
// - Real host lines and real time: the door's pty is opened by its path as
//   DEVICE1 names it, and a thread plays the caller's terminal, reading
//   everything the door sends so that the line never fills up.
// - A wait lasts a fixed time because the key that ends it comes from a
//   timer watched by the host wait, like the keyboard or the line: for the
//   local wait it types on the console, for the remote one it writes to the
//   caller's side of the line. The naive loop never waits on the host, so it
//   never sees the key; it stops by the clock instead.
// - CPU is the process's own (CLOCK_PROCESS_CPUTIME_ID) over the whole wait,
//   reported as a counter "cpu_percent" of one core.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>

#include "comm/comm.h"
#include "comm/uart_driver.h"
#include "console/environment.h"
#include "doorcore/comm_start.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "platform/host/clock.h"
#include "platform/console/console.h"
#include "platform/host/host_wait.h"
#include "platform/pc/com_ports.h"
#include "platform/pc/port_bus.h"
#include "platform/process/process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t BLOCK_SIZE = 65536;
constexpr std::size_t READ_BLOCK = 65536;
constexpr int READER_POLL_MS = 20;
constexpr std::uint32_t CALLER_RATE = 38400;
constexpr std::uint16_t MINUTES_GRANTED = 60;
constexpr std::chrono::seconds WAIT_TIME{3};
constexpr std::uint8_t KEY_THAT_ENDS_THE_WAIT = 'x';

enum class Side { LOCAL, REMOTE_INTERNAL, REMOTE_FOSSIL };

// Bytes as a wall sends them: coloured text lines.
std::string wall_block()
{
    std::string block;
    for (int line = 0; block.size() < BLOCK_SIZE; ++line)
        block += "\x1b[1;33mA line of the wall, with colour, number " + std::to_string(line) + "\r\n";
    block.resize(BLOCK_SIZE);
    return block;
}

// The caller's terminal: a pseudo-terminal whose master side a thread reads
// and throws away for as long as the line exists.
class CallerTerminal {
public:
    CallerTerminal()
    {
        char name[128];
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        slave_name_ = name;
        termios raw{};
        tcgetattr(slave_, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
    }
    ~CallerTerminal()
    {
        stop_reading();
        close(master_);
        close(slave_);
    }
    CallerTerminal(const CallerTerminal&) = delete;
    CallerTerminal& operator=(const CallerTerminal&) = delete;

    const std::string& slave_name() const { return slave_name_; }
    int slave() const { return slave_; }
    int master() const { return master_; }

    // Starts the thread that takes in everything sent to the caller.
    void start_reading()
    {
        reading_ = true;
        reader_ = std::thread([this] {
            char buffer[READ_BLOCK];
            pollfd watched{master_, POLLIN, 0};
            while (reading_.load(std::memory_order_relaxed))
                if (poll(&watched, 1, READER_POLL_MS) > 0 && read(master_, buffer, sizeof buffer) <= 0)
                    return;
        });
    }

    void stop_reading()
    {
        reading_ = false;
        if (reader_.joinable())
            reader_.join();
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slave_name_;
    std::atomic<bool> reading_{false};
    std::thread reader_;
};

// The door's state for one run with a headless console; remote sides open
// COM1 on the caller's pty through the chosen driver. Put back at the end.
class DoorOnLine {
public:
    DoorOnLine(Side side, const CallerTerminal& caller)
    {
        pc_reset();
        uart_reset_slots();
        comm_reset_defaults();
        door = DoorState{};
        door_output = DoorOutputState{};
        dv_aware = false;
        console_start(PresenterKind::HEADLESS);
        console_set_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS - 1);
        door.user_first_name = "BENCH";
        door.user_last_name = "CALLER";
        door.time_left_minutes = MINUTES_GRANTED;
        TimeOfDay now = time_of_day();
        door.start_hour = static_cast<std::uint16_t>(now.hour);
        door.start_minute = static_cast<std::uint16_t>(now.minute);
        door.start_second = static_cast<std::uint16_t>(now.second);
        door.local_mode = side == Side::LOCAL;
        if (door.local_mode)
            return;
        comm.devices[0] = caller.slave_name();
        door.port_number = 1;
        door.baud_rate = CALLER_RATE;
        door.use_fossil = side == Side::REMOTE_FOSSIL;
        comm_start();
        if (!comm.comm_open_ok)
            throw std::runtime_error("the door could not open " + caller.slave_name());
    }
    ~DoorOnLine()
    {
        comm_stop();
        console_stop();
        comm = CommState{};
        door = DoorState{};
        door_output = DoorOutputState{};
        pc_reset();
    }
    DoorOnLine(const DoorOnLine&) = delete;
    DoorOnLine& operator=(const DoorOnLine&) = delete;
};

// A key that comes after a fixed time: a timer the host wait watches, whose
// reader types on the console or writes to the caller's side of the line.
class KeyAfter {
public:
    KeyAfter(std::chrono::seconds after, Side side, const CallerTerminal& caller)
    {
        timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(after.count());
        timerfd_settime(timer_, 0, &when, nullptr);
        int caller_side = caller.master();
        input_id_ = host_wait_add_input(timer_, [this, side, caller_side] {
            std::uint64_t expirations = 0;
            if (read(timer_, &expirations, sizeof expirations) <= 0)
                return;
            host_wait_remove_input(input_id_);
            if (side == Side::LOCAL)
                console_push_key(KEY_THAT_ENDS_THE_WAIT);
            else if (write(caller_side, &KEY_THAT_ENDS_THE_WAIT, 1) != 1)
                throw std::runtime_error("the caller could not type");
        });
    }
    ~KeyAfter()
    {
        host_wait_remove_input(input_id_);
        close(timer_);
    }
    KeyAfter(const KeyAfter&) = delete;
    KeyAfter& operator=(const KeyAfter&) = delete;

private:
    int timer_ = -1;
    int input_id_ = -1;
};

double process_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the wait once per iteration and reports the CPU it used.
template <typename Wait>
void measure_wait(benchmark::State& state, Wait wait)
{
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        double cpu_before = process_cpu_seconds();
        Clock::time_point start = Clock::now();
        wait();
        wall += seconds_since(start);
        cpu += process_cpu_seconds() - cpu_before;
    }
    state.counters["cpu_percent"] = benchmark::Counter(100 * cpu / wall);
}

Side side_of(const benchmark::State& state)
{
    return static_cast<Side>(state.range(0));
}

const char* side_name(Side side)
{
    switch (side) {
    case Side::LOCAL:
        return "local";
    case Side::REMOTE_INTERNAL:
        return "remote, INTERNAL driver";
    case Side::REMOTE_FOSSIL:
        return "remote, FOSSIL driver";
    }
    return "";
}

// Bytes per second from comm_send_char to the caller's pty, the output
// drained at the end of every block.
void BM_comm_send_char(benchmark::State& state)
{
    Side side = side_of(state);
    CallerTerminal caller;
    caller.start_reading();
    DoorOnLine run(side, caller);
    const std::string block = wall_block();
    for (auto _ : state) {
        for (char byte : block)
            comm_send_char(static_cast<std::uint8_t>(byte));
        comm_drain_output();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
    state.SetLabel(std::string("comm_send_char to a pty, ") +
                   (side == Side::REMOTE_FOSSIL ? "FOSSIL" : "INTERNAL") + " driver");
}
BENCHMARK(BM_comm_send_char)
    ->Arg(static_cast<int>(Side::REMOTE_INTERNAL))
    ->Arg(static_cast<int>(Side::REMOTE_FOSSIL))
    ->Unit(benchmark::kMillisecond);

// The same bytes written with write(2) to a pty in raw mode.
void BM_write_to_pty(benchmark::State& state)
{
    CallerTerminal caller;
    caller.start_reading();
    const std::string block = wall_block();
    for (auto _ : state) {
        std::size_t done = 0;
        while (done < block.size()) {
            ssize_t count = write(caller.slave(), block.data() + done, block.size() - done);
            if (count <= 0)
                throw std::runtime_error("write to the pty failed");
            done += static_cast<std::size_t>(count);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
    state.SetLabel("write(2) of the same bytes to a pty");
}
BENCHMARK(BM_write_to_pty)->Unit(benchmark::kMillisecond);

// The caller's side writes a block into the pty, as fast as the kernel
// takes it, from a thread of its own.
std::thread caller_writes(int master, const std::string& block)
{
    return std::thread([master, &block] {
        std::size_t done = 0;
        while (done < block.size()) {
            ssize_t count = write(master, block.data() + done, block.size() - done);
            if (count > 0)
                done += static_cast<std::size_t>(count);
            else if (count < 0 && errno != EAGAIN && errno != EINTR)
                return;
        }
    });
}

// Bytes per second from the caller's side of a pty into the door (the
// byte-by-byte reads of a key wait, the host waited on when none is there).
// A byte that never arrives ends the block after a second; the counter
// "lost" shows how many did not.
void BM_caller_to_door(benchmark::State& state)
{
    Side side = side_of(state);
    CallerTerminal caller;
    DoorOnLine run(side, caller);
    const std::string block = wall_block();
    std::int64_t received = 0;
    std::int64_t lost = 0;
    for (auto _ : state) {
        std::thread writer = caller_writes(caller.master(), block);
        std::size_t count = 0;
        auto last_byte = Clock::now();
        while (count < block.size() && Clock::now() - last_byte < std::chrono::seconds(1)) {
            if (comm_char_waiting()) {
                comm_receive_char();
                ++count;
                last_byte = Clock::now();
            } else {
                host_wait(5);
            }
        }
        writer.join();
        received += static_cast<std::int64_t>(count);
        lost += static_cast<std::int64_t>(block.size() - count);
    }
    state.SetBytesProcessed(received);
    state.counters["lost"] = benchmark::Counter(static_cast<double>(lost));
    state.SetLabel(std::string("caller to the door over a pty, ") +
                   (side == Side::REMOTE_FOSSIL ? "FOSSIL" : "INTERNAL") + " driver");
}
BENCHMARK(BM_caller_to_door)
    ->Arg(static_cast<int>(Side::REMOTE_INTERNAL))
    ->Arg(static_cast<int>(Side::REMOTE_FOSSIL))
    ->Unit(benchmark::kMillisecond);

// The same bytes read from the same kind of pty by cat(1), its output
// counted through a pipe.
void BM_cat_from_pty(benchmark::State& state)
{
    CallerTerminal caller;
    int output[2];
    if (pipe(output) != 0)
        throw std::runtime_error("pipe failed");
    pid_t cat = fork();
    if (cat == 0) {
        dup2(caller.slave(), STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        execlp("cat", "cat", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    const std::string block = wall_block();
    char buffer[READ_BLOCK];
    for (auto _ : state) {
        std::thread writer = caller_writes(caller.master(), block);
        std::size_t count = 0;
        while (count < block.size()) {
            ssize_t got = read(output[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            count += static_cast<std::size_t>(got);
        }
        writer.join();
    }
    kill(cat, SIGTERM);
    waitpid(cat, nullptr, 0);
    close(output[0]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
    state.SetLabel("cat(1) reading the same bytes from a pty");
}
BENCHMARK(BM_cat_from_pty)->Unit(benchmark::kMillisecond);

// A door waiting at get_key until a key comes after a fixed time.
void BM_get_key_wait(benchmark::State& state)
{
    Side side = side_of(state);
    CallerTerminal caller;
    DoorOnLine run(side, caller);
    measure_wait(state, [&] {
        KeyAfter key(WAIT_TIME, side, caller);
        if (get_key() != KEY_THAT_ENDS_THE_WAIT)
            throw std::runtime_error("get_key answered another key");
    });
    state.SetLabel(std::string("door waiting at get_key, ") + side_name(side));
}
BENCHMARK(BM_get_key_wait)
    ->Arg(static_cast<int>(Side::LOCAL))
    ->Arg(static_cast<int>(Side::REMOTE_INTERNAL))
    ->Arg(static_cast<int>(Side::REMOTE_FOSSIL))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same wait written naively: both sides polled without pause and the
// time slice never given up, for the same time.
void BM_naive_poll_wait(benchmark::State& state)
{
    Side side = side_of(state);
    CallerTerminal caller;
    DoorOnLine run(side, caller);
    measure_wait(state, [&] {
        Clock::time_point end = Clock::now() + WAIT_TIME;
        while (Clock::now() < end) {
            bool key = console_key_waiting() || (!door.local_mode && comm_char_waiting());
            benchmark::DoNotOptimize(key);
            if (key)
                break;
        }
    });
    state.SetLabel(std::string("naive poll without time slice, ") + side_name(side));
}
BENCHMARK(BM_naive_poll_wait)
    ->Arg(static_cast<int>(Side::LOCAL))
    ->Arg(static_cast<int>(Side::REMOTE_INTERNAL))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Google Benchmark's main, with an end of the door's run reported instead of
// aborting the process.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const ProgramEnd& end) {
        std::fprintf(stderr, "comm_bench: the door ended its run with exit code %d\n", end.code());
        return 1;
    } catch (const RuntimeError& error) {
        std::fprintf(stderr, "comm_bench: run-time error %d\n", error.number());
        return 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "comm_bench: %s\n", failure.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
