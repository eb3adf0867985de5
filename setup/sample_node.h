// Where the sample node of the installed package lies: init copies it, and
// the sysop who starts the setup program outside a node directory is told
// of it.
#pragma once

#include <filesystem>

// The sample node beside the running binary (BIN/../share/ruxslab/
// sample-node) when it holds a path list, else where the build installs it.
std::filesystem::path sample_node_directory();
