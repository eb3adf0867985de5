// Where the sample node of the installed package lies, for the sysop who
// starts the setup program outside a node directory.
#pragma once

#include <string>

// The sample node beside the running binary (BIN/../share/ruxslab/
// sample-node) when it is there, else where the build installs it.
std::string sample_node_directory();
