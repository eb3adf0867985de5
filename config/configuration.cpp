// The command line and the control file of a node.
//
// Deliberate: the command line is read before the control file, so a key
// overrides the switch for the same field (COMPORT over /C, LOCKBAUD over
// /B), while /L, applied last, overrides BBSTYPE. Keys and switches are
// tables; a key or switch outside them is ignored, not an error. DEVICEn
// and HTMLWALL take the whole rest of the line, not its first 80
// characters, so that a long path is never cut into the name of another.
// /H is the one switch whose argument keeps its case: it names a host line,
// and host paths and names are not DOS names. /U, like /L, wins over its key
// (UTF8): the BBS that starts the door knows this caller's terminal, the
// control file only the node's.
#include "config/configuration.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "comm/comm.h"
#include "config/config_text.h"
#include "config/control_words.h"
#include "config/ftn_keys.h"
#include "config/number_conversion.h"
#include "config/startup_error.h"
#include "doorcore/door_state.h"
#include "exitlog/exit_report.h"
#include "ftn/ftn_settings.h"
#include "platform/dos/dos_file.h"
#include "platform/process/process.h"

namespace {

constexpr std::size_t SETTING_TEXT_LENGTH = 80;
constexpr std::size_t CONTROL_SUFFIX_LENGTH = 2;
constexpr std::string_view FALLBACK_CONTROL_FILE = "dorvex.ctl";
constexpr std::string_view SAMPLE_SYSOP_FIRST_NAME = "Sample";
constexpr std::string_view SAMPLE_SYSOP_LAST_NAME = "Sysop";
constexpr std::string_view SAMPLE_BBS_NAME = "Sample BBS";
constexpr std::uint8_t LOCAL_BBS_TYPE = 1;
constexpr std::uint8_t RIP_LOCAL_REQUESTED = 4;
constexpr std::int32_t HIGHEST_NODE = 255;

// The texts the reader takes from one setting line; the rests are views of
// the line, which outlives the setting it is applied to.
struct SettingLine {
    std::string key;              // first word, upper case
    std::string value;            // second word, upper case
    std::string third;            // third word, upper case
    std::string_view rest;        // after the key, trimmed, case kept, cut to 80
    std::string_view whole_rest;  // the same, not cut
};

// What the command line leaves for the rest of the reading.
struct CommandLine {
    std::string parameter;  // the one being applied, as typed, for messages
    bool local_switch = false;
    std::string control_suffix;
    std::optional<Utf8Choice> utf8_choice;
};

// The choices of UTF8_WORDS, word by word.
constexpr std::array<Utf8Choice, UTF8_WORDS.size()> UTF8_CHOICES = {UTF8_ON, UTF8_OFF,
                                                                     UTF8_DETECT};

// The choice a word names, if it names one; "/U" alone is "/UON".
std::optional<Utf8Choice> utf8_choice_of(std::string_view word)
{
    if (word.empty())
        return UTF8_ON;
    for (std::size_t index = 0; index < UTF8_WORDS.size(); ++index)
        if (UTF8_WORDS[index] == word)
            return UTF8_CHOICES[index];
    return std::nullopt;
}

// The control file being read, for the sysop's messages: its full host
// path and the number of the line read last.
struct ControlFileReading {
    std::string host_path;
    int line_number = 0;
};

ControlFileReading control_reading;

// A control-file word or a switch the door cannot take: ends the run, the
// detail saying which and what it takes.
[[noreturn]] void invalid_parameter(std::string_view detail)
{
    show_startup_error("Invalid parameter", detail);
    end_program(NORMAL_TERMINATION);
}

// A setting line's key and value the door cannot take, where they stand,
// and the words the key takes ("ON or OFF", "ON, OFF or AUTO").
[[noreturn]] void invalid_setting(const SettingLine& line, std::span<const std::string_view> words)
{
    std::string setting =
        line.value.empty() ? line.key + " without a word" : line.key + " " + line.value;
    std::string valid_words;
    for (std::size_t index = 0; index < words.size(); ++index) {
        bool last = index + 1 == words.size();
        valid_words += (index == 0 ? "" : last ? " or " : ", ") + std::string(words[index]);
    }
    invalid_parameter(setting + " in " + control_reading.host_path + " line " +
                      std::to_string(control_reading.line_number) + ": " + line.key +
                      " takes " + valid_words);
}

// BBSTYPE: the code of the word, or the end of the run, also for a line
// without a word (the setup program writes one when the sysop gives no type).
void set_bbs_type(const SettingLine& line)
{
    for (const BbsTypeWord& entry : BBS_TYPE_WORDS) {
        if (entry.word == line.value) {
            door.bbs_type = entry.code;
            return;
        }
    }
    invalid_setting(line, BBS_TYPE_NAMES);
}

// The ON or OFF word of a line: true or false, nothing for a line without a
// word, the end of the run for any other word.
std::optional<bool> on_off_value(const SettingLine& line)
{
    if (line.value.empty()) {
        return std::nullopt;
    }
    if (std::ranges::find(ON_OFF_WORDS, line.value) == ON_OFF_WORDS.end()) {
        invalid_setting(line, ON_OFF_WORDS);
    }
    return line.value == ON_OFF_WORDS[0];
}

// STATUS: the status line on or off.
void set_status_line(const SettingLine& line)
{
    if (std::optional<bool> on = on_off_value(line)) {
        door.status_line_on = *on;
    }
}

// TELNET: telnet processing on a socket, on or off.
void set_telnet(const SettingLine& line)
{
    if (std::optional<bool> on = on_off_value(line)) {
        comm.telnet = *on;
    }
}

// UTF8: ON, OFF or AUTO; nothing for a line without a word, the end of the
// run for any other word.
void set_utf8(const SettingLine& line)
{
    if (line.value.empty())
        return;
    std::optional<Utf8Choice> choice = utf8_choice_of(line.value);
    if (!choice)
        invalid_setting(line, UTF8_WORDS);
    door.utf8_choice = *choice;
}

// STALLTIME: seconds that output may make no progress before the caller
// counts as gone; 0 or a malformed number keeps the default.
void set_stall_time(const SettingLine& line)
{
    std::int32_t seconds = text_to_number(line.value);
    if (seconds > 0)
        comm.stall_seconds = static_cast<std::uint32_t>(seconds);
}

// PORTn: base address in hexadecimal without a prefix, IRQ in decimal.
template <std::size_t INDEX>
void set_port_entry(const SettingLine& line)
{
    door.port_table[INDEX].base = static_cast<std::uint16_t>(text_to_number("$" + line.value));
    door.port_table[INDEX].irq = static_cast<std::uint8_t>(text_to_number(line.third));
}

// DEVICEn: the host line behind COM n, case kept.
template <std::size_t INDEX>
void set_device(const SettingLine& line)
{
    comm.devices[INDEX] = line.whole_rest;
}

// HTMLWALL: the web page of the wall the door renews, case and blanks kept.
void set_html_wall(const SettingLine& line)
{
    door.html_wall = line.whole_rest;
}

// ROTATE: the wall's line count past which the door moves it to the old
// wall after a dialogue, and the newest lines it keeps; a count that is no
// positive number turns it off, a keep that is none keeps nothing.
void set_wall_rotation(const SettingLine& line)
{
    const std::int32_t over = text_to_number(line.value);
    const std::int32_t keep = text_to_number(line.third);
    door.rotate_over_lines = over > 0 ? static_cast<std::uint32_t>(over) : 0;
    door.rotate_keep_lines = keep > 0 ? static_cast<std::uint32_t>(keep) : 0;
}

struct ControlKey {
    std::string_view key;
    void (*apply)(const SettingLine& line);
};

// A number key: the value word cut to the width of the door field.
template <auto FIELD>
void set_number_field(const SettingLine& line)
{
    using Field = std::remove_reference_t<decltype(door.*FIELD)>;
    door.*FIELD = static_cast<Field>(text_to_number(line.value));
}

// A text key: the rest of the line.
template <auto FIELD>
void set_text_field(const SettingLine& line)
{
    door.*FIELD = line.rest;
}

constexpr ControlKey CONTROL_KEYS[] = {
    {"SYSOPFIRST", set_text_field<&DoorState::sysop_first_name>},
    {"SYSOPLAST", set_text_field<&DoorState::sysop_last_name>},
    {"BBSNAME", set_text_field<&DoorState::bbs_name>},
    {"BBSTYPE", set_bbs_type},
    {"STATUS", set_status_line},
    {"FOSSIL", [](const SettingLine&) { door.use_fossil = true; }},
    {"XFOSSIL", [](const SettingLine&) { door.use_fossil = comm.xfossil = true; }},
    {"LOCKBAUD", set_number_field<&DoorState::locked_baud>},
    {"PORT1", set_port_entry<0>},
    {"PORT2", set_port_entry<1>},
    {"PORT3", set_port_entry<2>},
    {"PORT4", set_port_entry<3>},
    {"STATFORE", set_number_field<&DoorState::status_fore>},
    {"STATBACK", set_number_field<&DoorState::status_back>},
    {"MAXTIME", set_number_field<&DoorState::max_time>},
    {"COLOR", [](const SettingLine&) { door.local_colour = true; }},
    {"MONO", [](const SettingLine&) { door.local_colour = false; }},
    {"COLOR1", [](const SettingLine&) { door.dorinfo_color1 = true; }},
    {"COMPORT", set_number_field<&DoorState::port_number>},
    {"PAUSECODE", set_text_field<&DoorState::pause_code>},
    {"DEVICE1", set_device<0>},
    {"DEVICE2", set_device<1>},
    {"DEVICE3", set_device<2>},
    {"DEVICE4", set_device<3>},
    {"TELNET", set_telnet},
    {"UTF8", set_utf8},
    {"HTMLWALL", set_html_wall},
    {"MAXLINES", set_number_field<&DoorState::lines_per_visit>},
    {"ROTATE", set_wall_rotation},
    {"STALLTIME", set_stall_time},
};

struct CommandSwitch {
    char letter;
    void (*apply)(std::string_view argument, CommandLine& command_line);
    bool keeps_case = false;  // the argument as typed, not upper-cased
};

// /P: the directory with "\" at its end; a drop file's own path (what
// some packages pass) stands for its directory, and its name is kept.
void set_drop_file_path(std::string_view argument, CommandLine&)
{
    door.drop_file_path = std::string(argument);
    door.drop_file_named.clear();
    std::error_code error;
    if (std::filesystem::is_regular_file(resolve_dos_path(argument), error)) {
        PathParts parts = split_path(argument);
        door.drop_file_path = parts.directory;
        door.drop_file_named = parts.name + parts.extension;
    }
    if (door.drop_file_path.empty() || door.drop_file_path.back() != '\\') {
        door.drop_file_path += '\\';
    }
}

// A number switch: the argument cut to the width of the door field.
template <auto FIELD>
void set_number_switch(std::string_view argument, CommandLine&)
{
    using Field = std::remove_reference_t<decltype(door.*FIELD)>;
    door.*FIELD = static_cast<Field>(text_to_number(argument));
}

// /H: the caller's line for this call; a bare number is a descriptor the
// BBS handed over.
void set_caller_line(std::string_view argument, CommandLine&)
{
    bool descriptor = !argument.empty() && only_decimal_digits(argument);
    comm.caller_line = descriptor ? "fd:" + std::string(argument) : std::string(argument);
}

// /M: at most two characters; a longer suffix would name another node's
// file (/M123 RUX12.CTL) and ends the run.
void set_control_suffix(std::string_view argument, CommandLine& command_line)
{
    if (argument.size() > CONTROL_SUFFIX_LENGTH)
        invalid_parameter(command_line.parameter +
                          ": the control file's suffix has at most two characters "
                          "(/M12 reads RUX12.CTL)");
    command_line.control_suffix = std::string(argument);
}

// /N: a whole number from 1 to 255; anything else would run the call on
// another node's drop file and ends the run.
void set_node_number(std::string_view typed_argument, CommandLine& command_line)
{
    std::string_view argument = trim_blanks(typed_argument);
    std::int32_t node = only_decimal_digits(argument) ? text_to_number(argument) : 0;
    if (node < 1 || node > HIGHEST_NODE)
        invalid_parameter(command_line.parameter +
                          ": the node number is a whole number from 1 to 255");
    door.node_number = static_cast<std::uint8_t>(node);
}

constexpr CommandSwitch COMMAND_SWITCHES[] = {
    {'B', set_number_switch<&DoorState::locked_baud>},
    {'C', set_number_switch<&DoorState::port_number>},
    {'H', set_caller_line, true},
    {'L', [](std::string_view, CommandLine& command_line) { command_line.local_switch = true; }},
    {'M', set_control_suffix},
    {'N', set_node_number},
    {'P', set_drop_file_path},
    {'R', [](std::string_view, CommandLine&) { door.rip_local = RIP_LOCAL_REQUESTED; }},
    {'U', [](std::string_view argument, CommandLine& command_line) {
         command_line.utf8_choice = utf8_choice_of(argument);
     }},
    {'V', [](std::string_view, CommandLine&) { door.local_screen_off = true; }},
    {'W', [](std::string_view, CommandLine&) { door.keep_network_idle = true; }},
};

// The values every run starts from, before the command line.
void set_defaults()
{
    door.max_time = 999;
    door.local_colour = true;
    door.bbs_type = LOCAL_BBS_TYPE;
    door.status_line_on = true;
    door.use_fossil = false;
    door.dorinfo_color1 = false;
    door.local_screen_off = false;
    door.keep_network_idle = false;
    door.locked_baud = 0;
    door.sysop_first_name = SAMPLE_SYSOP_FIRST_NAME;
    door.sysop_last_name = SAMPLE_SYSOP_LAST_NAME;
    door.bbs_name = SAMPLE_BBS_NAME;
    door.pause_code = "@PAUSE@";
    door.utf8_choice = UTF8_DETECT;
    door.lines_per_visit = 0;
    door.rotate_over_lines = 0;
    door.rotate_keep_lines = 0;
    comm.telnet.reset();
    comm.stall_seconds = CommState{}.stall_seconds;
}

// One parameter, applied when it is a switch of the table; the switch
// letter and, but for /H, the argument are taken in upper case.
void apply_parameter(const std::string& typed, CommandLine& command_line)
{
    std::string parameter = upper_case_text(typed);
    if (parameter.size() < 2 || parameter.front() != '/') {
        return;
    }
    for (const CommandSwitch& entry : COMMAND_SWITCHES) {
        if (entry.letter == parameter[1]) {
            command_line.parameter = typed;
            const std::string& source = entry.keeps_case ? typed : parameter;
            entry.apply(std::string_view(source).substr(2), command_line);
            return;
        }
    }
}

// Every parameter from the first to the last, later switches winning.
CommandLine read_command_line()
{
    CommandLine command_line;
    door.drop_file_path.clear();
    door.drop_file_named.clear();
    comm.caller_line.clear();
    for (int n = 1; n <= param_count(); ++n) {
        apply_parameter(param_str(n), command_line);
    }
    return command_line;
}

// The control-file name with the suffix put between base name and extension.
std::string suffixed_name(std::string_view name, std::string_view suffix)
{
    PathParts parts = split_path(name);
    return parts.directory + parts.name + std::string(suffix) + parts.extension;
}

// A text's first word, which the text starts with and a space ends (a tab
// belongs to its word), and the text after it.
struct SplitWord {
    std::string_view word;
    std::string_view after;
};

// The first word of the text and the rest.
SplitWord split_first_word(std::string_view text)
{
    std::size_t end = std::min(text.find(' '), text.size());
    return {text.substr(0, end), text.substr(end)};
}

// A word of a setting line, upper case and cut.
std::string setting_word(std::string_view word)
{
    return upper_case_text(cut_text(word, SETTING_TEXT_LENGTH));
}

// The first entry of the key table with the key, or null; a map made once,
// as every line of the file looks its key up.
const ControlKey* find_control_key(std::string_view key)
{
    static const std::unordered_map<std::string_view, const ControlKey*> KEY_MAP = [] {
        std::unordered_map<std::string_view, const ControlKey*> map;
        for (const ControlKey& entry : CONTROL_KEYS) {
            map.emplace(entry.key, &entry);
        }
        return map;
    }();
    const auto found = KEY_MAP.find(key);
    return found == KEY_MAP.end() ? nullptr : found->second;
}

// True for a comment: ";" in column 1 or 2.
bool is_comment_line(std::string_view text)
{
    return (text.size() > 0 && text[0] == ';') || (text.size() > 1 && text[1] == ';');
}

// One line of the control file, applied through the first matching key or
// kept as an FTN key (the two sets of keys are apart); an empty or blank
// line is skipped. The line is split at runs of spaces into key and rest,
// and the rest into value and third word only for a key of the table.
void apply_control_line(std::string_view text)
{
    std::string_view setting = trim_blanks(text);
    if (is_comment_line(text) || setting.empty()) {
        return;
    }
    SplitWord key_word = split_first_word(setting);
    std::string key = setting_word(key_word.word);
    std::string_view whole_rest = trim_blanks(key_word.after);
    const ControlKey* entry = find_control_key(key);
    if (entry == nullptr) {
        take_ftn_key(key, whole_rest);
        return;
    }
    SplitWord value_word = split_first_word(whole_rest);
    std::string_view third_word = split_first_word(trim_blanks(value_word.after)).word;
    entry->apply({std::move(key), setting_word(value_word.word), setting_word(third_word),
                  cut_text(whole_rest, SETTING_TEXT_LENGTH), whole_rest});
}

// Opens the named control file or else "dorvex.ctl"; when neither opens the
// missing-file message is shown and the file stays closed.
void open_control_file(TextFile& file, const std::string& name)
{
    control_reading = {host_path_of(name), 0};
    if (text_try_open_read(file, name) == 0)
        return;
    control_reading.host_path = host_path_of(FALLBACK_CONTROL_FILE);
    if (text_try_open_read(file, FALLBACK_CONTROL_FILE) == 0)
        return;
    show_startup_error("Configuration file, " + name + ", is missing!",
                       "neither " + host_path_of(name) + " nor " + control_reading.host_path +
                           " can be read; ruxsetup's Configure Nodes writes the node's control "
                           "file in the node directory");
}

// Every line of the control file; on a file that never opened, the first
// end-of-file test is run-time error 104.
void read_control_lines(TextFile& file)
{
    std::string line;
    while (!text_eof(file)) {
        text_read_line(file, line);
        ++control_reading.line_number;
        apply_control_line(line);
    }
}

// /H names a caller's line, which a local run has none of: the two
// contradict each other, and the run ends as for a value it cannot take.
void refuse_caller_line_in_local_run(const CommandLine& command_line)
{
    if (comm.caller_line.empty() || door.bbs_type != LOCAL_BBS_TYPE)
        return;
    std::string local = command_line.local_switch
                            ? std::string("/L asks for a local logon")
                            : control_reading.host_path +
                                  " makes the run local (BBSTYPE LOCAL, or no BBSTYPE)";
    show_startup_error("/H and a local run contradict each other",
                       "/H names the caller's line (" + comm.caller_line + "), but " + local +
                           "; give BBSTYPE the drop file the BBS writes");
    end_program(NORMAL_TERMINATION);
}

}  // namespace

// Defaults, command line, control file, then /L.
void read_configuration(std::string_view control_file_name)
{
    set_defaults();
    CommandLine command_line = read_command_line();
    std::string name = suffixed_name(control_file_name, command_line.control_suffix);
    TextFile file;
    open_control_file(file, name);
    start_ftn_keys();
    read_control_lines(file);
    text_close(file);
    finish_ftn_keys();
    if (command_line.local_switch) {
        door.bbs_type = LOCAL_BBS_TYPE;
    }
    if (command_line.utf8_choice) {
        door.utf8_choice = *command_line.utf8_choice;
    }
    refuse_caller_line_in_local_run(command_line);
}

// The key table's keys and the FTN keys.
std::vector<std::string_view> control_file_keys()
{
    std::vector<std::string_view> keys;
    for (const ControlKey& entry : CONTROL_KEYS) {
        keys.push_back(entry.key);
    }
    const std::vector<std::string_view> ftn = ftn_keys();
    keys.insert(keys.end(), ftn.begin(), ftn.end());
    return keys;
}

// The switch table's letters.
std::string command_switch_letters()
{
    std::string letters;
    for (const CommandSwitch& entry : COMMAND_SWITCHES) {
        letters += entry.letter;
    }
    return letters;
}
