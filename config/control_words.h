// The words the control file's keys accept, as the door reads them. The
// setup program checks its answers against these very tables, so a value
// it writes is one the door takes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct BbsTypeWord {
    std::string_view word;
    std::uint8_t code;
};

// BBSTYPE: each word and the drop-file code it selects.
inline constexpr BbsTypeWord BBS_TYPE_WORDS[] = {
    {"LOCAL", 1},    {"QUICK", 3},     {"PCB12", 4},    {"WWIV", 5},    {"PCB15", 6},
    {"RBBS", 7},     {"PHOENIX", 8},   {"CALLINFO", 9}, {"PCB14", 10},  {"WC30", 11},
    {"DOORSYS", 11}, {"SPITFIRE", 12}, {"2AM", 13},     {"TRIBBS", 14}, {"DOOR32", 15},
};

// The BBSTYPE words alone, in the table's order.
inline constexpr auto BBS_TYPE_NAMES = [] {
    std::array<std::string_view, std::size(BBS_TYPE_WORDS)> names{};
    for (std::size_t index = 0; index < names.size(); ++index)
        names[index] = BBS_TYPE_WORDS[index].word;
    return names;
}();

// STATUS and TELNET.
inline constexpr std::array<std::string_view, 2> ON_OFF_WORDS = {"ON", "OFF"};

// UTF8: always, never, or as the caller's terminal answers.
inline constexpr std::array<std::string_view, 3> UTF8_WORDS = {"ON", "OFF", "AUTO"};
