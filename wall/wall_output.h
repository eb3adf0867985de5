// Where a form of the wall is written: standard output, or a file that is
// written beside its place and moved there whole when finished.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/file_replacement.h"

struct ToolOutput {
    bool to_file = false;
    std::string name;
    ReplacementFile file;
    std::string pending;
};

void tool_output_open(ToolOutput& output, const std::optional<std::string>& file_name);
void tool_output_write(ToolOutput& output, std::string_view text);
// Writes out what is gathered so far.
void tool_output_flush(ToolOutput& output);
void tool_output_finish(ToolOutput& output);
