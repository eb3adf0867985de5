// Small text helpers the FTN pieces share.
#pragma once

#include <string>
#include <string_view>

// The text with ASCII letters in upper case.
std::string upper_ascii(std::string_view text);

// Equal without regard to the case of ASCII letters.
bool equal_without_case(std::string_view left, std::string_view right);

// The text with control characters (below the blank, and DEL) removed.
std::string without_control_characters(std::string_view text);
