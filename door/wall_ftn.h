// The shared wall's side of the add-line dialogue: the lines a dialogue
// accepted go out in one FTN packet for the BBS's tosser.
#pragma once

#include <string>
#include <vector>

// Sends the lines (and any that wait in the queue) when the shared wall is
// on. A packet that cannot be written is noted in ERROR.LOG and the lines
// wait in the queue beside the walls; the run goes on.
void send_lines_to_network(const std::vector<std::string>& coded_lines);

// The lines a dialogue has accepted, sent when it ends however it ends: a
// caller who hangs up after accepting lines has them on the other boards too.
struct NetworkLines {
    std::vector<std::string> lines;

    NetworkLines() = default;
    NetworkLines(const NetworkLines&) = delete;
    NetworkLines& operator=(const NetworkLines&) = delete;
    ~NetworkLines();
};
