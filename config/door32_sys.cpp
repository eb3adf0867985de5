// Reader of DOOR32.SYS, the drop file of the packages that hand the door the
// caller's socket or run it on a pseudo-terminal.
//
// Deliberate:
// - Comm type 0 (local) with a line named for the caller (/H or DEVICE1) is
//   a remote caller on that line, port 1: packages on Linux write 0 when the
//   caller is on the door's standard input and output. A comm type outside
//   the table counts as 0.
// - The socket handle of comm type 2 becomes the caller's line only when /H
//   did not name one; it is kept as written, so a handle that is no number
//   fails to open with its own text in the message instead of reading as 0
//   (standard input). A negative handle is what packages write when they
//   hand no socket at all (stdio and connect-back doors): the sysop is told
//   that this BBS needs /H, and the line fails to open as any other would.
// - Number lines and names are read without their outer blanks.
// - The alias, when the line has one, is the caller's name on the wall.
#include <string>

#include "comm/comm.h"
#include "config/config_text.h"
#include "config/drop_file.h"
#include "config/drop_file_readers.h"
#include "config/number_conversion.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"

namespace {

constexpr std::uint8_t CALLER_PORT = 1;
constexpr std::string_view DESCRIPTOR_PREFIX = "fd:";
constexpr std::string_view NO_SOCKET_HANDED =
    "DOOR32.SYS hands no socket: this BBS needs /H naming the caller's line";

// What a comm type means for the caller's line.
struct CommType {
    std::int32_t code;
    bool local_unless_line_named;
    bool handle_is_caller_line;
};

constexpr CommType COMM_TYPES[] = {
    {0, true, false},   // local
    {1, false, false},  // serial, on the line of DEVICE1 or /H
    {2, false, true},   // telnet, on the handed socket
};

struct Emulation {
    std::int32_t code;
    GraphicsMode mode;
};

constexpr Emulation EMULATIONS[] = {
    {0, GRAPHICS_ASCII},
    {1, GRAPHICS_ANSI},
    {2, GRAPHICS_ANSI},  // Avatar: the door has no Avatar output
    {3, GRAPHICS_RIP},
    {4, GRAPHICS_ANSI},  // the best the terminal has
};

// Line 1's comm type, for the handle on line 2.
CommType comm_type_read = COMM_TYPES[0];

// A number line without its outer blanks.
std::int32_t door32_number(std::string_view text)
{
    return text_to_number(trim_blanks(text));
}

// True when /H or DEVICE1 named the caller's line.
bool caller_line_named()
{
    return !comm.caller_line.empty() || !comm.devices[0].empty();
}

// Line 1: local, or remote on port 1.
void take_comm_type(std::string_view text)
{
    std::int32_t code = door32_number(text);
    comm_type_read = COMM_TYPES[0];
    for (const CommType& entry : COMM_TYPES) {
        if (entry.code == code) {
            comm_type_read = entry;
        }
    }
    door.local_mode = comm_type_read.local_unless_line_named && !caller_line_named();
    if (!door.local_mode) {
        door.port_number = CALLER_PORT;
    }
}

// Line 2: the handed socket as the caller's line, unless /H named one.
void take_comm_handle(std::string_view text)
{
    if (!comm_type_read.handle_is_caller_line || !comm.caller_line.empty()) {
        return;
    }
    if (door32_number(text) < 0) {
        console_report_line(std::string(NO_SOCKET_HANDED));
    }
    comm.caller_line = std::string(DESCRIPTOR_PREFIX) + std::string(trim_blanks(text));
}

// Lines 6 and 7: the real name, replaced by the alias when there is one.
void take_caller_name(std::string_view text)
{
    std::string_view name = trim_blanks(text);
    if (!name.empty()) {
        take_upper_case_full_name(name);
    }
}

// Line 10: the emulation; an unknown one is ASCII.
void take_emulation(std::string_view text)
{
    std::int32_t code = door32_number(text);
    door.graphics_mode = GRAPHICS_ASCII;
    for (const Emulation& entry : EMULATIONS) {
        if (entry.code == code) {
            door.graphics_mode = entry.mode;
        }
    }
}

constexpr LineRule DOOR32_SYS_LINES[] = {
    {1, take_comm_type},
    {2, take_comm_handle},
    {3,
     [](std::string_view text) {
         door.baud_rate = static_cast<std::uint32_t>(door32_number(text));
     }},
    {6, take_caller_name},
    {7, take_caller_name},
    {8,
     [](std::string_view text) {
         door.security_level = static_cast<std::uint16_t>(door32_number(text));
     }},
    {9, [](std::string_view text) { door.time_left_minutes = minutes_field(door32_number(text)); }},
    {10, take_emulation},
    {11,
     [](std::string_view text) {
         door.node_number = static_cast<std::uint8_t>(door32_number(text));
     }},
};

}  // namespace

// DOOR32.SYS: lines 1 to 11.
void read_door32_sys(const DropFileFormat& format)
{
    door.user_first_name.clear();
    door.user_last_name.clear();
    read_text_drop_file(format, DOOR32_SYS_LINES);
}
