// Readers of DORINFOx.DEF, DOOR.SYS, CHAIN.TXT and CALLINFO.BBS.
//
// Deliberate, for drop files that real packages write:
// - DORINFOx.DEF line 5 without "BAUD" is a bare rate ("57600").
// - DORINFOx.DEF for nodes 10 and up is also looked for under the names
//   packages use for them (hexadecimal, a letter after 9, DORINFO1.DEF);
//   the error still names the decimal file. Node 10 is also looked for as
//   DORINFO0.DEF (its last digit), before DORINFO1.DEF, which is node 1's
//   own file. A hexadecimal name of digits only is another node's decimal
//   name ("DORINFO10.DEF" for node 16) and is not tried; the hexadecimal
//   and letter names are taken only when spelt exactly in their case, since
//   "DORINFOA.DEF" (node 10) and "DORINFOa.DEF" (node 11) differ in nothing
//   else.
// - CHAIN.TXT line 16 may be whole seconds without decimals ("3600").
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "config/config_text.h"
#include "config/drop_file.h"
#include "config/drop_file_readers.h"
#include "config/exact_file_name.h"
#include "config/number_conversion.h"
#include "doorcore/door_state.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_name_match.h"

namespace {

constexpr std::uint8_t QUICK_BBS_TYPE = 3;
constexpr std::uint8_t FIRST_NODE_WITH_OTHER_NAMES = 10;
constexpr std::uint8_t LAST_DIGIT_NODE = 10;
constexpr std::uint8_t FIRST_LETTER_NODE = 11;
constexpr std::uint8_t LAST_LETTER_NODE = 36;
constexpr std::uint16_t SECONDS_PER_MINUTE = 60;
constexpr std::string_view DORINFO_PATTERN = "DORINFO*.DEF";

// The character at the 1-based column as a number ('COM2' column 4 gives 2).
std::int32_t character_number(std::string_view text, std::size_t column)
{
    if (text.size() < column) {
        return 0;
    }
    return text_to_number(text.substr(column - 1, 1));
}

// A DORINFO number line: one leading blank and all trailing blanks dropped.
std::int32_t dorinfo_number(std::string_view text)
{
    if (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text_to_number(trim_trailing_blanks(text));
}

// DORINFO line 5: the rate before "BAUD" ('2400 BAUD,N,8,1'), or the bare
// rate of a line without it.
void take_dorinfo_speed(std::string_view text)
{
    std::string line = upper_case_text(text);
    std::size_t baud = line.find("BAUD");
    std::string_view speed;
    if (baud == std::string::npos) {
        speed = trim_blanks(line);
    } else {
        speed = std::string_view(line).substr(0, baud == 0 ? 0 : baud - 1);
        if (!speed.empty() && speed.front() == ' ') {
            speed.remove_prefix(1);
        }
    }
    door.baud_rate = static_cast<std::uint32_t>(text_to_number(speed));
}

// DORINFO line 10: graphics 0..3, counted one higher with COLOR1.
void take_dorinfo_graphics(std::string_view text)
{
    int level = dorinfo_number(text) + 1 + (door.dorinfo_color1 ? 1 : 0);
    door.graphics_mode = static_cast<GraphicsMode>(static_cast<std::uint8_t>(level));
}

// DORINFO and CALLINFO port line: the 4th character of 'COM2'.
void take_port_from_fourth_character(std::string_view text)
{
    door.port_number = static_cast<std::uint8_t>(character_number(text, 4));
}

// DORINFO line 11: the security level, trimmed.
void take_dorinfo_security_level(std::string_view text)
{
    door.security_level = static_cast<std::uint16_t>(dorinfo_number(text));
}

// DORINFO line 12: the minutes left, trimmed.
void take_dorinfo_time_left(std::string_view text)
{
    door.time_left_minutes = minutes_field(dorinfo_number(text));
}

constexpr LineRule DORINFO_LINES[] = {
    {4, take_port_from_fourth_character},
    {5, take_dorinfo_speed},
    {7, take_first_name},
    {8, take_last_name},
    {10, take_dorinfo_graphics},
    {11, take_dorinfo_security_level},
    {12, take_dorinfo_time_left},
};

// A name DORINFO may have, and whether only its exact spelling counts.
struct DorinfoName {
    std::string name;
    bool exact_case;
};

// The names DORINFO may have for this node, the decimal one first.
std::vector<DorinfoName> dorinfo_names(std::uint8_t node)
{
    std::vector<DorinfoName> names = {{"DORINFO" + std::to_string(node) + ".DEF", false}};
    if (node < FIRST_NODE_WITH_OTHER_NAMES) {
        return names;
    }
    std::array<char, 3> hexadecimal{};
    std::snprintf(hexadecimal.data(), hexadecimal.size(), "%X", node);
    if (!only_decimal_digits(hexadecimal.data())) {
        names.push_back({"DORINFO" + std::string(hexadecimal.data()) + ".DEF", true});
    }
    if (node >= FIRST_LETTER_NODE && node <= LAST_LETTER_NODE) {
        char letter = static_cast<char>('a' + node - FIRST_LETTER_NODE);
        names.push_back({"DORINFO" + std::string(1, letter) + ".DEF", true});
    }
    if (node == LAST_DIGIT_NODE) {
        names.push_back({"DORINFO0.DEF", false});
    }
    names.push_back({"DORINFO1.DEF", false});
    return names;
}

// Opens the first DORINFO name that exists; drop_error naming the decimal
// file when none does.
void open_dorinfo_file(TextFile& file, const DropFileFormat& format)
{
    std::vector<DorinfoName> names = dorinfo_names(door.node_number);
    if (matches_wildcards(DORINFO_PATTERN, door.drop_file_named)) {
        names.insert(names.begin(), {door.drop_file_named, false});
    }
    std::string first_failure;
    for (const DorinfoName& candidate : names) {
        if (candidate.exact_case && !has_exact_file_name(door.drop_file_path, candidate.name)) {
            continue;
        }
        if (text_try_open_read(file, door.drop_file_path + candidate.name) == 0) {
            note_drop_file_opened(door.drop_file_path + candidate.name);
            return;
        }
        if (first_failure.empty()) {
            first_failure = drop_open_failure(door.drop_file_path + candidate.name);
        }
    }
    drop_error(std::string(format.message) + std::to_string(door.node_number) + ".DEF",
               first_failure);
}

// DOOR.SYS line 1: 'COM1:' less its first three characters and the second
// of the rest gives "1"; port 0 is local.
void take_door_sys_port(std::string_view text)
{
    std::string port(text.substr(std::min<std::size_t>(3, text.size())));
    if (port.size() > 1) {
        port.erase(1, 1);
    }
    door.port_number = static_cast<std::uint8_t>(text_to_number(port));
    door.local_mode = door.port_number == 0;
}

struct GraphicsWord {
    std::string_view word;
    GraphicsMode mode;
};

constexpr GraphicsWord DOOR_SYS_GRAPHICS[] = {
    {"GR", GRAPHICS_ANSI},
    {"RIP", GRAPHICS_RIP},
};

// DOOR.SYS line 20: exactly "GR" or "RIP", anything else ASCII.
void take_door_sys_graphics(std::string_view text)
{
    door.graphics_mode = GRAPHICS_ASCII;
    for (const GraphicsWord& entry : DOOR_SYS_GRAPHICS) {
        if (entry.word == text) {
            door.graphics_mode = entry.mode;
        }
    }
}

constexpr LineRule DOOR_SYS_LINES[] = {
    {1, take_door_sys_port},
    {5, take_baud_rate},
    {10, take_upper_case_full_name},
    {15, take_security_level},
    {19, take_time_left},
    {20, take_door_sys_graphics},
};

// CHAIN.TXT line 16: seconds left ('3600.00' or "3600") as whole minutes.
void take_chain_seconds(std::string_view text)
{
    std::size_t first = text.find_first_not_of(' ');
    std::string_view seconds =
        first == std::string_view::npos ? std::string_view{} : text.substr(first);
    seconds = seconds.substr(0, seconds.find('.'));
    auto whole_seconds = static_cast<std::uint16_t>(text_to_number(seconds));
    door.time_left_minutes = whole_seconds / SECONDS_PER_MINUTE;
}

// CHAIN.TXT line 23: the sysop's names, case kept.
void take_chain_sysop_name(std::string_view text)
{
    FullName name = split_name(text);
    door.sysop_first_name = name.first;
    door.sysop_last_name = name.last;
}

constexpr LineRule CHAIN_TXT_LINES[] = {
    {2, take_full_name},
    {11, take_security_level},
    {14,
     [](std::string_view text) {
         door.graphics_mode = text == "0" ? GRAPHICS_ASCII : GRAPHICS_ANSI;
     }},
    {15, [](std::string_view text) { door.local_mode = text == "0"; }},
    {16, take_chain_seconds},
    {20, take_baud_rate},
    {21, take_port_number},
    {22, [](std::string_view text) { door.bbs_name = std::string(text); }},
    {23, take_chain_sysop_name},
};

constexpr LineRule CALLINFO_BBS_LINES[] = {
    {1, take_full_name},
    {4, take_security_level},
    {5, take_time_left},
    {6,
     [](std::string_view text) {
         door.graphics_mode = upper_case_text(text) == "COLOR" ? GRAPHICS_ANSI : GRAPHICS_ASCII;
     }},
    {28, [](std::string_view text) { door.local_mode = upper_case_text(text) != "REMOTE"; }},
    {29, take_port_from_fourth_character},
    {31, take_baud_rate},
};

}  // namespace

// DORINFOx.DEF: lines 4 to 12, then the local decision.
void read_dorinfo_def(const DropFileFormat& format)
{
    if (door.bbs_type == QUICK_BBS_TYPE) {
        door.dorinfo_color1 = true;
    }
    TextFile file;
    open_dorinfo_file(file, format);
    door.local_mode = false;
    read_drop_lines(file, DORINFO_LINES);
    text_close(file);
    // A speed text of "LOCA" or "LOCAL" reads as rate 0, so the rate covers it.
    door.local_mode = door.port_number == 0 || door.baud_rate == 0;
    note_local_reason(door.port_number == 0 ? "line 4 names no port (COM1 to COM9)"
                                            : "line 5 names no rate");
    door.user_first_name = upper_case_text(door.user_first_name);
    door.user_last_name = upper_case_text(door.user_last_name);
}

// DOOR.SYS: lines 1 to 20.
void read_door_sys(const DropFileFormat& format)
{
    read_text_drop_file(format, DOOR_SYS_LINES);
}

// CHAIN.TXT: lines 2 to 23.
void read_chain_txt(const DropFileFormat& format)
{
    read_text_drop_file(format, CHAIN_TXT_LINES);
}

// CALLINFO.BBS: lines 1 to 31.
void read_callinfo_bbs(const DropFileFormat& format)
{
    read_text_drop_file(format, CALLINFO_BBS_LINES);
}
