// A host's command line as the tests start the door with it: the host's
// words filled in, then split into the door's parameters.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The text with every host word given its value, in the order given.
inline std::string filled_in(std::string text,
                             const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [word, value] : values)
        for (std::size_t at; (at = text.find(word)) != std::string::npos;)
            text.replace(at, word.size(), value);
    return text;
}

// The words of a command after the program (ruxslab, by any path), double
// quotes taken off as a shell takes them.
inline std::vector<std::string> parameters_of(const std::string& command)
{
    std::istringstream words(command);
    std::vector<std::string> parameters;
    std::string word;
    words >> word;
    EXPECT_EQ(std::filesystem::path(word).filename(), "ruxslab") << command;
    while (words >> word) {
        std::erase(word, '"');
        parameters.push_back(word);
    }
    return parameters;
}
