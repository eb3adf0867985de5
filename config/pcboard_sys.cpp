// Readers of PCBOARD.SYS, the 128-byte record of PCBoard: the version 14/15
// layout (BBS types 10 and 6) and the version 12 layout (type 4).
//
// Deliberate: a 14/15 graphics byte other than "Y", "N" or "7" gives ASCII;
// a version 12 time formula that comes out negative gives 0 minutes. The
// MBF times are converted in floating point, so odd exponents in a damaged
// record give odd values but never overflow.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "config/config_text.h"
#include "config/drop_file.h"
#include "config/drop_file_readers.h"
#include "config/number_conversion.h"
#include "doorcore/door_state.h"
#include "platform/dos/dos_file.h"

namespace {

constexpr std::size_t PCBOARD_RECORD_SIZE = 128;
using PcboardRecord = std::array<std::uint8_t, PCBOARD_RECORD_SIZE>;

// Version 14/15 offsets.
constexpr std::size_t GRAPHICS_FLAG_OFFSET = 11;
constexpr std::size_t MODEM_SPEED_OFFSET = 13;
constexpr std::size_t CONNECT_SPEED_OFFSET = 18;
constexpr std::size_t SPEED_WIDTH = 5;
constexpr std::size_t FIRST_NAME_OFFSET = 25;
constexpr std::size_t FIRST_NAME_WIDTH = 15;
constexpr std::size_t FULL_NAME_OFFSET = 84;
constexpr std::size_t FULL_NAME_WIDTH = 25;
constexpr std::size_t MINUTES_LEFT_OFFSET = 109;
constexpr std::size_t PORT_OFFSET = 125;
constexpr std::size_t FLAGS_OFFSET = 127;
constexpr std::uint8_t RIP_FLAG = 0x02;
constexpr std::uint8_t PCB15_BBS_TYPE = 6;
constexpr std::uint16_t PCB15_SECURITY_LEVEL = 50;

// Version 12 offsets.
constexpr std::size_t V12_SPEED_OFFSET = 10;
constexpr std::size_t V12_FULL_NAME_OFFSET = 14;
constexpr std::size_t V12_GRAPHICS_OFFSET = 57;
constexpr std::size_t V12_TIME_A_OFFSET = 72;
constexpr std::size_t V12_ALLOWANCE_OFFSET = 76;
constexpr std::size_t V12_TIME_C_OFFSET = 80;
constexpr std::uint32_t V12_DEFAULT_RATE = 300;
constexpr int V12_MOST_MINUTES = 255;
constexpr double SECONDS_PER_MINUTE = 60;

struct GraphicsFlag {
    char flag;
    GraphicsMode mode;
};

constexpr GraphicsFlag PCB15_GRAPHICS_FLAGS[] = {
    {'Y', GRAPHICS_ANSI},
    {'N', GRAPHICS_ASCII},
    {'7', GRAPHICS_ASCII},
};

// Version 12 speed codes; a second character of 0 matches any.
struct SpeedCode {
    char first;
    char second;
    std::uint32_t rate;
};

constexpr SpeedCode V12_SPEED_CODES[] = {
    {'1', '2', 1200}, {'2', 0, 2400}, {'4', 0, 4800}, {'9', 0, 9600}, {'1', '9', 19200},
};

// The record's bytes at the offset as text.
std::string_view record_text(const PcboardRecord& record, std::size_t offset, std::size_t width)
{
    return {reinterpret_cast<const char*>(record.data()) + offset, width};
}

// Reads the first record of the format's file; drop_error when it does not
// open, run-time error 100 when it is shorter than a record.
PcboardRecord read_pcboard_record(const DropFileFormat& format)
{
    RecordFile file;
    std::string name = door.drop_file_path + std::string(format.file_name);
    if (record_try_open_read(file, name) != 0) {
        drop_error(format.message, drop_open_failure(name));
    }
    note_drop_file_opened(name);
    PcboardRecord record{};
    record_read(file, record.data(), record.size());
    record_close(file);
    return record;
}

// A name with leading and trailing blanks and NULs dropped, keeping at
// least one character.
std::string trimmed_name(std::string_view name)
{
    auto is_padding = [](char character) { return character == ' ' || character == '\0'; };
    while (name.size() > 1 && is_padding(name.front())) {
        name.remove_prefix(1);
    }
    while (name.size() > 1 && is_padding(name.back())) {
        name.remove_suffix(1);
    }
    return upper_case_text(name);
}

// The modem speed, 0 for a local caller.
std::uint32_t pcb15_speed(const PcboardRecord& record)
{
    if (record_text(record, CONNECT_SPEED_OFFSET, SPEED_WIDTH) == "Local") {
        return 0;
    }
    std::string_view speed = record_text(record, MODEM_SPEED_OFFSET, SPEED_WIDTH);
    return static_cast<std::uint32_t>(text_to_number(trim_trailing_blanks(speed)));
}

// The graphics flag, with the RIP bit for PCBoard 15.
GraphicsMode pcb15_graphics(const PcboardRecord& record)
{
    if (door.bbs_type == PCB15_BBS_TYPE && (record[FLAGS_OFFSET] & RIP_FLAG) != 0) {
        return GRAPHICS_RIP;
    }
    for (const GraphicsFlag& entry : PCB15_GRAPHICS_FLAGS) {
        if (entry.flag == static_cast<char>(record[GRAPHICS_FLAG_OFFSET])) {
            return entry.mode;
        }
    }
    return GRAPHICS_ASCII;
}

// The caller's names: the first-name field, and the full name after its
// first blank.
void take_pcb15_names(const PcboardRecord& record)
{
    door.user_first_name = trimmed_name(record_text(record, FIRST_NAME_OFFSET, FIRST_NAME_WIDTH));
    std::string_view full_name = record_text(record, FULL_NAME_OFFSET, FULL_NAME_WIDTH);
    std::size_t blank = full_name.find(' ');
    door.user_last_name =
        trimmed_name(blank == std::string_view::npos ? full_name : full_name.substr(blank + 1));
}

// An MBF single-precision number: 24-bit mantissa with the sign in the top
// bit of its third byte, exponent biased by 128, 0 when the exponent is 0.
double mbf_value(const PcboardRecord& record, std::size_t offset)
{
    constexpr std::uint8_t MBF_SIGN_BIT = 0x80;
    constexpr int MBF_EXPONENT_BIAS = 128;
    constexpr int MBF_MANTISSA_BITS = 24;
    std::uint8_t exponent = record[offset + 3];
    if (exponent == 0) {
        return 0.0;
    }
    std::uint32_t mantissa =
        record[offset] | (record[offset + 1] << 8) | ((record[offset + 2] | MBF_SIGN_BIT) << 16);
    double value = std::ldexp(mantissa, exponent - MBF_EXPONENT_BIAS - MBF_MANTISSA_BITS);
    return (record[offset + 2] & MBF_SIGN_BIT) != 0 ? -value : value;
}

// Version 12 minutes left: (allowance - (C - A)) / 60, rounded, 0..255.
std::uint16_t pcb12_minutes(const PcboardRecord& record)
{
    double time_a = std::trunc(mbf_value(record, V12_TIME_A_OFFSET));
    double allowance = std::trunc(mbf_value(record, V12_ALLOWANCE_OFFSET));
    double time_c = std::trunc(mbf_value(record, V12_TIME_C_OFFSET));
    double minutes = std::round((allowance - (time_c - time_a)) / SECONDS_PER_MINUTE);
    return static_cast<std::uint16_t>(std::clamp(minutes, 0.0, double(V12_MOST_MINUTES)));
}

// Version 12 speed from its one or two code characters.
void take_pcb12_speed(const PcboardRecord& record)
{
    char first = static_cast<char>(record[V12_SPEED_OFFSET]);
    char second = static_cast<char>(record[V12_SPEED_OFFSET + 1]);
    door.baud_rate = V12_DEFAULT_RATE;
    for (const SpeedCode& code : V12_SPEED_CODES) {
        if (code.first == first && (code.second == 0 || code.second == second)) {
            door.baud_rate = code.rate;
        }
    }
    if (first == 'L') {
        door.local_mode = true;
        note_local_reason("its speed (byte 11) is \"L\", a local caller");
    }
}

}  // namespace

// PCBOARD.SYS of PCBoard 14 and 15.
void read_pcboard_15(const DropFileFormat& format)
{
    PcboardRecord record = read_pcboard_record(format);
    auto port = static_cast<std::uint8_t>(text_to_number(record_text(record, PORT_OFFSET, 1)));
    std::uint32_t speed = pcb15_speed(record);
    if (speed == 0) {
        port = 0;
    }
    door.port_number = port;
    door.baud_rate = speed;
    door.graphics_mode = pcb15_graphics(record);
    // Signed in the record; its 16 bits are kept, and a negative time is not capped.
    door.time_left_minutes = static_cast<std::uint16_t>(record[MINUTES_LEFT_OFFSET] |
                                                        (record[MINUTES_LEFT_OFFSET + 1] << 8));
    take_pcb15_names(record);
    door.security_level = PCB15_SECURITY_LEVEL;
    door.local_mode = speed == 0 || port == 0;
    note_local_reason(speed == 0 ? "its speeds (bytes 14 to 23) read no rate"
                                 : "its port (byte 126) reads no port");
}

// PCBOARD.SYS of PCBoard 12; the port stays as configured.
void read_pcboard_12(const DropFileFormat& format)
{
    door.security_level = 0;
    door.local_mode = false;
    PcboardRecord record = read_pcboard_record(format);
    FullName name = split_name(record_text(record, V12_FULL_NAME_OFFSET, FULL_NAME_WIDTH),
                               {.nul_is_blank = true, .to_upper_case = true});
    door.user_first_name = name.first;
    door.user_last_name = name.last;
    take_pcb12_speed(record);
    door.graphics_mode = record[V12_GRAPHICS_OFFSET] == '0' ? GRAPHICS_ASCII : GRAPHICS_ANSI;
    door.time_left_minutes = pcb12_minutes(record);
}
