// A real program run as a BBS without a terminal runs it: in a session of its
// own (no controlling terminal), standard input from /dev/null, standard
// output and standard error captured.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct DetachedRun {
    int exit_code = -1;  // 128 + the signal that killed it; -1 when killed on time-out
    std::string standard_output;
    std::string standard_error;
};

// Runs program with its arguments in working_directory to its end, killing
// it when it runs longer than the timeout.
DetachedRun run_detached(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& working_directory,
                         std::chrono::milliseconds timeout = std::chrono::seconds(20));
