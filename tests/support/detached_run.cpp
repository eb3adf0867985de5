// The detached run. Deliberate: both pipes are read in one poll loop, so a
// program that writes much to either never blocks on the other.
#include "tests/support/detached_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace {

constexpr int EXEC_FAILED = 127;
constexpr int SIGNAL_STATUS_BASE = 128;

// The child: its own session, /dev/null in, the pipes out, then the program.
[[noreturn]] void exec_detached(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& working_directory, int output, int error)
{
    setsid();
    int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
    std::vector<std::string> texts = {program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    if (chdir(working_directory.c_str()) == 0)
        execv(program.c_str(), argv.data());
    _exit(EXEC_FAILED);
}

// Reads both pipes until both are closed (each set to -1 as it closes) or
// the time is up.
bool read_until_closed(std::array<int, 2>& pipes, std::array<std::string*, 2> texts,
                       std::chrono::steady_clock::time_point deadline)
{
    int open_pipes = 2;
    while (open_pipes > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        std::array<pollfd, 2> watched = {{{pipes[0], POLLIN, 0}, {pipes[1], POLLIN, 0}}};
        if (poll(watched.data(), watched.size(), static_cast<int>(left.count())) <= 0)
            continue;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].fd < 0 || watched[i].revents == 0)
                continue;
            char buffer[4096];
            ssize_t count = read(pipes[i], buffer, sizeof buffer);
            if (count > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(count));
            } else {
                close(pipes[i]);
                pipes[i] = -1;
                --open_pipes;
            }
        }
    }
    return true;
}

}  // namespace

// Runs the program detached from any terminal and collects what it wrote.
DetachedRun run_detached(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& working_directory, std::chrono::milliseconds timeout)
{
    DetachedRun run;
    int output[2];
    int error[2];
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(error, O_CLOEXEC) != 0)
        return run;
    pid_t child = fork();
    if (child == 0)
        exec_detached(program, arguments, working_directory, output[1], error[1]);
    close(output[1]);
    close(error[1]);
    std::array<int, 2> pipes = {output[0], error[0]};
    bool ended = read_until_closed(pipes, {&run.standard_output, &run.standard_error},
                                   std::chrono::steady_clock::now() + timeout);
    if (!ended)
        kill(child, SIGKILL);
    for (int descriptor : pipes)
        if (descriptor >= 0)
            close(descriptor);
    int status = 0;
    waitpid(child, &status, 0);
    if (ended)
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : SIGNAL_STATUS_BASE + WTERMSIG(status);
    return run;
}
