// The ASCII wall's lines with the numbers "remove N" takes: whole lines
// counted from 1, each with its text.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// Calls visit with each whole line's number and text (without its line end
// and end blanks); a ToolError when the wall cannot be read.
void for_each_numbered_line(std::string_view wall_name,
                            const std::function<void(std::size_t number, std::string_view text)>& visit);
