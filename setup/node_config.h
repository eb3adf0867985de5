// The "Configure Nodes" action: asks for a node and writes its control file
// from the sysop's answers.
#pragma once

#include <string>
#include <string_view>

// "rux.ctl" for the answer "L", "l" or empty, else "rux" + answer + ".ctl".
std::string control_file_name(std::string_view node_answer);

// Asks the node, then leads through the nine pages, writing each answer's
// line into a new control file.
void configure_node();
