// The keys of the control file as the setup program writes them: the form
// of each key's line and the values the door takes, so that a value the
// door would refuse is refused when it is typed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class ValueKind {
    TEXT,        // any text, case and inner blanks kept
    WORD,        // one of the words, in any case
    NUMBER,      // a decimal number from low to high
    NUMBERS,     // one such number, or two
    FLAG,        // no value: the key alone means yes, no line means no
    PORT_ENTRY,  // base address in hexadecimal and IRQ in decimal
    HOST_LINE,   // a device path, stdio, fd:N or tcp:HOST:PORT
    FTN,         // judged by the door's own check of the FTN keys
};

struct KeyRule {
    std::string_view key;         // upper case
    std::string_view line_start;  // the line's start as written ("LockBaud ")
    ValueKind kind;
    std::span<const std::string_view> words{};
    std::int64_t low = 0;
    std::int64_t high = 0;
};

// What a value does to its key: the line that sets it, or none (the key
// taken out); or why the door would not take it, naming what it takes.
struct ValueJudgement {
    std::optional<std::string> line;
    std::string refusal;
};

// The rule of a key (any case); null for a key the door does not read.
const KeyRule* find_key_rule(std::string_view key);

// The line for a value of the key. A flag takes Y or N (any case); every
// other key a value that is not empty.
ValueJudgement judge_value(const KeyRule& rule, std::string_view value);

// The value a control-file line holds for its key, as judge_value takes
// it: the text after the key, Y for a flag.
std::string line_value(const KeyRule& rule, std::string_view line);

// The key of a control-file line: its first word in upper case; empty for
// a comment (";" in column 1 or 2) and a blank line.
std::string line_key(std::string_view line);
