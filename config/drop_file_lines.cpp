// Reading a text drop file by its table of line rules, and the rules that
// several formats share.
//
// Deliberate: lines are read only up to the last line a format names, and
// lines missing at the end read as empty, so a short file gives empty names
// and zero numbers instead of an error. A minutes-left number beyond the
// signed 16-bit range is held at its end instead of wrapping: some packages
// grant 32767 minutes or more, which must reach the MAXTIME cap as a long
// time, not as a negative one that ends the call at once.
#include <algorithm>
#include <limits>
#include <string>

#include "config/drop_file.h"
#include "config/drop_file_readers.h"
#include "config/number_conversion.h"
#include "config/startup_error.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"

// Shows the format's line and opens its file, or ends the run.
void open_drop_text_file(TextFile& file, const DropFileFormat& format)
{
    if (!format.line_shown.empty()) {
        console_write_line(format.line_shown);
    }
    std::string name = door.drop_file_path + std::string(format.file_name);
    if (text_try_open_read(file, name) != 0) {
        drop_error(format.message, drop_open_failure(name));
    }
    note_drop_file_opened(name);
}

// What a line did to make the run local: missing, or what it reads.
std::string local_line_reason(int line, std::string_view text, bool missing)
{
    std::string number = "line " + std::to_string(line);
    return missing ? number + " is missing" : number + " reads \"" + quoted_text(text) + "\"";
}

// Lines 1 to the last named, each through its rules.
void read_drop_lines(TextFile& file, std::span<const LineRule> rules)
{
    int last_line = 0;
    for (const LineRule& rule : rules) {
        last_line = std::max(last_line, rule.line);
    }
    for (int line = 1; line <= last_line; ++line) {
        bool missing = text_eof(file);
        std::string text = text_read_line(file);
        bool was_local = door.local_mode;
        for (const LineRule& rule : rules) {
            if (rule.line == line) {
                rule.take(text);
            }
        }
        if (door.local_mode && !was_local) {
            note_local_reason(local_line_reason(line, text, missing));
        }
    }
}

// A whole text drop file by its rules.
void read_text_drop_file(const DropFileFormat& format, std::span<const LineRule> rules)
{
    TextFile file;
    open_drop_text_file(file, format);
    read_drop_lines(file, rules);
    text_close(file);
}

// The line as the caller's rate (32-bit).
void take_baud_rate(std::string_view text)
{
    door.baud_rate = static_cast<std::uint32_t>(text_to_number(text));
}

// The line as the serial port (8-bit).
void take_port_number(std::string_view text)
{
    door.port_number = static_cast<std::uint8_t>(text_to_number(text));
}

// The line as the security level (16-bit).
void take_security_level(std::string_view text)
{
    door.security_level = static_cast<std::uint16_t>(text_to_number(text));
}

// A minutes-left number as the 16-bit field, held within the signed range.
std::uint16_t minutes_field(std::int32_t minutes)
{
    using Limits = std::numeric_limits<std::int16_t>;
    return static_cast<std::uint16_t>(
        std::clamp<std::int32_t>(minutes, Limits::min(), Limits::max()));
}

// The line as the minutes left.
void take_time_left(std::string_view text)
{
    door.time_left_minutes = minutes_field(text_to_number(text));
}

// The whole line as the first name.
void take_first_name(std::string_view text)
{
    door.user_first_name = std::string(text);
}

// The whole line as the last name.
void take_last_name(std::string_view text)
{
    door.user_last_name = std::string(text);
}

// The line split into both names, case kept.
void take_full_name(std::string_view text)
{
    FullName name = split_name(text);
    door.user_first_name = name.first;
    door.user_last_name = name.last;
}

// The line split into both names in upper case.
void take_upper_case_full_name(std::string_view text)
{
    FullName name = split_name(text, {.to_upper_case = true});
    door.user_first_name = name.first;
    door.user_last_name = name.last;
}

// The port; port 0 makes the caller local.
void take_port_local_when_zero(std::string_view text)
{
    take_port_number(text);
    if (door.port_number == 0) {
        door.local_mode = true;
    }
}

// The rate; rate 0 makes the caller local.
void take_baud_rate_local_when_zero(std::string_view text)
{
    take_baud_rate(text);
    if (door.baud_rate == 0) {
        door.local_mode = true;
    }
}
