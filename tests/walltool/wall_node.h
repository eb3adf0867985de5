// A node directory for the wall tool: RUXSLAB.DAT naming the usual files,
// the walls written as a test gives them, and the tool's subcommands run
// in-process with their output in a file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_directory.h"

class WallNode : public ::testing::Test {
protected:
    WallNode();

    // Both walls, as bytes.
    void write_walls(std::string_view ansi_wall, std::string_view ascii_wall);
    // Runs the subcommand with the words given and "--output OUT"; its
    // exit code, its output in `output`.
    int run_tool(std::string_view subcommand, std::vector<std::string> words);
    // Runs "remove" with the words given; its exit code.
    int run_remove(const std::vector<std::string>& words);

    TemporaryDirectory node;
    std::string output;
};

// The wall tool's binary, from the environment the test runs in.
std::string ruxwall_binary();
