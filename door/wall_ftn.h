// The shared wall's side of the add-line dialogue: the lines a dialogue
// accepted go out in one FTN packet for the BBS's tosser.
#pragma once

#include <string>
#include <vector>

// Sends the lines (and any that wait in the queue) when the shared wall is
// on. A packet that cannot be written is noted in ERROR.LOG and the lines
// wait in the queue beside the walls; the run goes on.
void send_lines_to_network(const std::vector<std::string>& coded_lines);
