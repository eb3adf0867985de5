// The setup program's table of control-file keys.
//
// Deliberate choices:
// - The words of BBSTYPE, STATUS, TELNET and UTF8 are the door's own tables
//   (config/control_words.h), and the FTN keys are judged by the door's own
//   check of them, so the two programs cannot disagree on what is valid.
// - Numbers are refused where the door would run on with a value it cannot
//   use: a port it has no UART for, no time at all, a colour it has not.
//   They are plain decimal digits here, the form every page asks for.
// - A port entry needs both its words, and a host line of the fd: or tcp:
//   kind its number; any other host line is a device path, which only the
//   door's open can judge.
// - The keys keep the letter case the classic questions have always written
//   ("LockBaud", "Color1", "Mono"); the door reads keys in any case.
#include "setup/key_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <vector>

#include "config/control_words.h"
#include "ftn/ftn_settings.h"
#include "ftn/ftn_text.h"
#include "platform/pc/com_ports.h"

namespace {

constexpr std::int64_t LARGEST_NUMBER = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t LARGEST_TIME = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t LARGEST_LINES = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t LARGEST_IRQ = 15;
constexpr std::int64_t LARGEST_TCP_PORT = 65535;
constexpr std::size_t LARGEST_ADDRESS_DIGITS = 4;
constexpr std::string_view FLAG_WORDS[] = {"Y", "N"};

constexpr KeyRule KEY_RULES[] = {
    {"SYSOPFIRST", "SYSOPFIRST ", ValueKind::TEXT},
    {"SYSOPLAST", "SYSOPLAST ", ValueKind::TEXT},
    {"BBSNAME", "BBSNAME ", ValueKind::TEXT},
    {"BBSTYPE", "BBSTYPE ", ValueKind::WORD, BBS_TYPE_NAMES},
    {"STATUS", "STATUS ", ValueKind::WORD, ON_OFF_WORDS},
    {"FOSSIL", "FOSSIL", ValueKind::FLAG},
    {"XFOSSIL", "XFOSSIL", ValueKind::FLAG},
    {"LOCKBAUD", "LockBaud ", ValueKind::NUMBER, {}, 1, LARGEST_NUMBER},
    {"PORT1", "PORT1 ", ValueKind::PORT_ENTRY},
    {"PORT2", "PORT2 ", ValueKind::PORT_ENTRY},
    {"PORT3", "PORT3 ", ValueKind::PORT_ENTRY},
    {"PORT4", "PORT4 ", ValueKind::PORT_ENTRY},
    {"STATFORE", "STATFORE ", ValueKind::NUMBER, {}, 0, 31},
    {"STATBACK", "STATBACK ", ValueKind::NUMBER, {}, 0, 7},
    {"MAXTIME", "MAXTIME ", ValueKind::NUMBER, {}, 1, LARGEST_TIME},
    {"COLOR", "COLOR", ValueKind::FLAG},
    {"MONO", "Mono", ValueKind::FLAG},
    {"COLOR1", "Color1", ValueKind::FLAG},
    {"COMPORT", "COMPORT ", ValueKind::NUMBER, {}, 1, COM_PORT_COUNT},
    {"PAUSECODE", "PAUSECODE ", ValueKind::TEXT},
    {"DEVICE1", "DEVICE1 ", ValueKind::HOST_LINE},
    {"DEVICE2", "DEVICE2 ", ValueKind::HOST_LINE},
    {"DEVICE3", "DEVICE3 ", ValueKind::HOST_LINE},
    {"DEVICE4", "DEVICE4 ", ValueKind::HOST_LINE},
    {"TELNET", "TELNET ", ValueKind::WORD, ON_OFF_WORDS},
    {"UTF8", "UTF8 ", ValueKind::WORD, UTF8_WORDS},
    {"HTMLWALL", "HTMLWALL ", ValueKind::TEXT},
    {"STALLTIME", "STALLTIME ", ValueKind::NUMBER, {}, 1, LARGEST_NUMBER},
    {"MAXLINES", "MAXLINES ", ValueKind::NUMBER, {}, 0, LARGEST_LINES},
    {"ROTATE", "ROTATE ", ValueKind::NUMBERS, {}, 0, LARGEST_NUMBER},
    {"FTNAREA", "FTNAREA ", ValueKind::FTN},
    {"FTNADDRESS", "FTNADDRESS ", ValueKind::FTN},
    {"FTNUPLINK", "FTNUPLINK ", ValueKind::FTN},
    {"FTNPASSWORD", "FTNPASSWORD ", ValueKind::FTN},
    {"FTNTOSS", "FTNTOSS ", ValueKind::FTN},
    {"FTNOUTBOUND", "FTNOUTBOUND ", ValueKind::FTN},
    {"FTNSOURCE", "FTNSOURCE ", ValueKind::FTN},
    {"FTNAUTHOR", "FTNAUTHOR ", ValueKind::FTN},
    {"FTNSHOWAUTHOR", "FTNSHOWAUTHOR ", ValueKind::FTN},
};

// FTN lines the door takes, to judge one key's value against.
const std::vector<FtnSettingLine> WELL_FORMED_FTN_LINES = {
    {"FTNAREA", "WALL"},   {"FTNADDRESS", "1:1/1.1"}, {"FTNUPLINK", "1:1/1"},
    {"FTNTOSS", "inbound"}, {"FTNOUTBOUND", "outbound"}, {"FTNSOURCE", "board"},
};

// The value's number, if it is decimal digits from low to high.
std::optional<std::int64_t> number_in_range(std::string_view text, std::int64_t low,
                                            std::int64_t high)
{
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    bool digits_only = !text.empty() && text.front() != '-';
    if (error != std::errc{} || stop != end || !digits_only || number < low || number > high)
        return std::nullopt;
    return number;
}

// The words joined with ", ".
std::string word_list(std::span<const std::string_view> words)
{
    std::string list;
    for (std::string_view word : words)
        list += (list.empty() ? "" : ", ") + std::string(word);
    return list;
}

// The value's blank-separated words.
std::vector<std::string_view> words_of(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::size_t start = text.find_first_not_of(' '); start != std::string_view::npos;
         start = text.find_first_not_of(' ', start)) {
        std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

// True for "HHHH IRQ": one to four hexadecimal digits and an IRQ of 0 to 15.
bool is_port_entry(std::string_view value)
{
    const std::vector<std::string_view> words = words_of(value);
    if (words.size() != 2 || words[0].size() > LARGEST_ADDRESS_DIGITS)
        return false;
    bool hexadecimal = std::all_of(words[0].begin(), words[0].end(),
                                   [](unsigned char c) { return std::isxdigit(c) != 0; });
    return hexadecimal && number_in_range(words[1], 0, LARGEST_IRQ).has_value();
}

// False for an fd: line without a descriptor number or a tcp: line without
// a host and a port; every other line is taken as a device path.
bool is_host_line(std::string_view value)
{
    if (value.starts_with("fd:"))
        return number_in_range(value.substr(3), 0, LARGEST_NUMBER).has_value();
    if (!value.starts_with("tcp:"))
        return true;
    const std::string_view address = value.substr(4);
    const std::size_t colon = address.rfind(':');
    return colon != std::string_view::npos && colon > 0 &&
           number_in_range(address.substr(colon + 1), 1, LARGEST_TCP_PORT).has_value();
}

// The door's complaint about an FTN value among keys it takes, or empty.
std::string ftn_refusal(std::string_view key, std::string_view value)
{
    std::vector<FtnSettingLine> lines = WELL_FORMED_FTN_LINES;
    lines.push_back({std::string(key), std::string(value)});
    return check_ftn_settings(lines).error;
}

// Why the door would not take the value, or empty.
std::string refusal(const KeyRule& rule, std::string_view value)
{
    const std::string shown = std::string(rule.key) + " " + std::string(value) + ": ";
    switch (rule.kind) {
    case ValueKind::TEXT:
        return {};
    case ValueKind::WORD:
    case ValueKind::FLAG: {
        std::span<const std::string_view> words =
            rule.kind == ValueKind::FLAG ? std::span<const std::string_view>(FLAG_WORDS)
                                         : rule.words;
        if (std::ranges::find(words, upper_ascii(value)) != words.end())
            return {};
        return shown + "not one of " + word_list(words);
    }
    case ValueKind::NUMBER:
        if (number_in_range(value, rule.low, rule.high))
            return {};
        return shown + "not a number from " + std::to_string(rule.low) + " to " +
               std::to_string(rule.high);
    case ValueKind::NUMBERS: {
        const std::vector<std::string_view> numbers = words_of(value);
        const bool taken = (numbers.size() == 1 || numbers.size() == 2) &&
                           std::ranges::all_of(numbers, [&rule](std::string_view number) {
                               return number_in_range(number, rule.low, rule.high).has_value();
                           });
        if (taken)
            return {};
        return shown + "not one or two numbers from " + std::to_string(rule.low) + " to " +
               std::to_string(rule.high);
    }
    case ValueKind::PORT_ENTRY:
        if (is_port_entry(value))
            return {};
        return shown + "not a hexadecimal address and an IRQ from 0 to 15 (03E8 15)";
    case ValueKind::HOST_LINE:
        if (is_host_line(value))
            return {};
        return shown + "not a device path, stdio, fd:N or tcp:HOST:PORT";
    case ValueKind::FTN:
        if (std::string error = ftn_refusal(rule.key, value); !error.empty())
            return shown + error;
        return {};
    }
    return {};
}

}  // namespace

// The rule of the key.
const KeyRule* find_key_rule(std::string_view key)
{
    const std::string upper = upper_ascii(key);
    for (const KeyRule& rule : KEY_RULES)
        if (rule.key == upper)
            return &rule;
    return nullptr;
}

// The line, none, or the refusal.
ValueJudgement judge_value(const KeyRule& rule, std::string_view value)
{
    if (value.empty())
        return {std::nullopt, std::string(rule.key) + ": needs a value"};
    if (std::string reason = refusal(rule, value); !reason.empty())
        return {std::nullopt, reason};
    if (rule.kind != ValueKind::FLAG)
        return {std::string(rule.line_start) + std::string(value), {}};
    if (upper_ascii(value) == FLAG_WORDS[0])
        return {std::string(rule.line_start), {}};
    return {};
}

// The text after the key, blanks around it removed.
std::string line_value(const KeyRule& rule, std::string_view line)
{
    if (rule.kind == ValueKind::FLAG)
        return std::string(FLAG_WORDS[0]);
    std::size_t start = line.find_first_not_of(' ');
    start = line.find(' ', start == std::string_view::npos ? line.size() : start);
    if (start == std::string_view::npos)
        return {};
    std::string_view rest = line.substr(start);
    std::size_t first = rest.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(rest.substr(first, rest.find_last_not_of(' ') - first + 1));
}

// The first word of a setting line, upper case.
std::string line_key(std::string_view line)
{
    if ((!line.empty() && line[0] == ';') || (line.size() > 1 && line[1] == ';'))
        return {};
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    return upper_ascii(line.substr(start, line.find(' ', start) - start));
}
