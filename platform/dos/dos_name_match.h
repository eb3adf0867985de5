// Comparing host names the way DOS compares its names: without regard to the
// case of ASCII letters, and with the wildcards * and ?.
#pragma once

#include <string_view>

// Equal without regard to the case of ASCII letters.
bool same_without_case(std::string_view left, std::string_view right);

// True when name matches pattern: "?" is any one character, "*" any run of
// characters, letters compared without case; a pattern ending in ".*" also
// matches the name without an extension ("*.*" matches every name).
bool matches_wildcards(std::string_view pattern, std::string_view name);
