// Readers of INFO.BBS, SFDOORS.DAT, JUMPER.DAT and TRIBBS.SYS.
//
// Deliberate: the comparisons with "TRUE", "FALSE" and "Y" are made on the
// whole line, so case and surrounding blanks count, except on the lines the
// formats give in any case (INFO.BBS line 5, SFDOORS.DAT line 10).
#include <string>

#include "config/config_text.h"
#include "config/drop_file.h"
#include "config/drop_file_readers.h"
#include "config/number_conversion.h"
#include "doorcore/door_state.h"
#include "platform/dos/dos_file.h"

namespace {

constexpr std::size_t INFO_BBS_NAME_WIDTH = 25;

// INFO.BBS line 1: the first 25 characters, NUL counting as a blank.
void take_info_bbs_name(std::string_view text)
{
    FullName name = split_name(cut_text(text, INFO_BBS_NAME_WIDTH), {.nul_is_blank = true});
    door.user_first_name = name.first;
    door.user_last_name = name.last;
}

constexpr LineRule INFO_BBS_LINES[] = {
    {1, take_info_bbs_name},
    {2, take_baud_rate},
    {3, take_port_number},
    {4, take_security_level},
    {5, [](std::string_view text) { door.local_mode = upper_case_text(text) == "TRUE"; }},
    {7, take_time_left},
    {8,
     [](std::string_view text) {
         door.graphics_mode = text == "TRUE" ? GRAPHICS_ANSI : GRAPHICS_ASCII;
     }},
};

constexpr LineRule SFDOORS_DAT_LINES[] = {
    {2, take_upper_case_full_name},
    {5,
     [](std::string_view text) {
         take_baud_rate(text);
         door.local_mode = door.baud_rate == 0;
     }},
    {6,
     [](std::string_view text) {
         take_port_number(text);
         door.local_mode = door.port_number == 0;
     }},
    {7, take_time_left},
    {10,
     [](std::string_view text) {
         door.graphics_mode = upper_case_text(text) == "TRUE" ? GRAPHICS_ANSI : GRAPHICS_ASCII;
     }},
    {11, take_security_level},
};

// JUMPER.DAT line 16 after line 15: "TRUE" on 16 is ANSI; "FALSE" on 16
// keeps what line 15 gave (IBM graphics for "TRUE"); anything else ASCII.
void take_jumper_second_graphics_flag(std::string_view text)
{
    if (text == "TRUE") {
        door.graphics_mode = GRAPHICS_ANSI;
    } else if (text != "FALSE") {
        door.graphics_mode = GRAPHICS_ASCII;
    }
}

constexpr LineRule JUMPER_DAT_LINES[] = {
    {5, take_first_name},
    {6, take_last_name},
    {8, take_time_left},
    {9, take_port_local_when_zero},
    {10, take_baud_rate_local_when_zero},
    {15,
     [](std::string_view text) {
         door.graphics_mode = text == "TRUE" ? GRAPHICS_IBM : GRAPHICS_ASCII;
     }},
    {16, take_jumper_second_graphics_flag},
};

// TRIBBS.SYS line 14: the locked rate, which replaces LOCKBAUD and /B.
void take_tribbs_locked_rate(std::string_view text)
{
    take_baud_rate_local_when_zero(text);
    door.locked_baud = door.baud_rate;
}

constexpr LineRule TRIBBS_SYS_LINES[] = {
    {2, take_upper_case_full_name},
    {6,
     [](std::string_view text) {
         door.graphics_mode = text == "Y" ? GRAPHICS_ANSI : GRAPHICS_ASCII;
     }},
    {7, take_time_left},
    {11,
     [](std::string_view text) {
         door.node_number = static_cast<std::uint8_t>(text_to_number(text));
     }},
    {12, take_port_local_when_zero},
    {13, take_baud_rate_local_when_zero},
    {14, take_tribbs_locked_rate},
};

// The start values of the formats that give no security level.
void clear_local_mode_and_security()
{
    door.local_mode = false;
    door.security_level = 0;
}

}  // namespace

// INFO.BBS: lines 1 to 8.
void read_info_bbs(const DropFileFormat& format)
{
    read_text_drop_file(format, INFO_BBS_LINES);
}

// SFDOORS.DAT: lines 2 to 11.
void read_sfdoors_dat(const DropFileFormat& format)
{
    read_text_drop_file(format, SFDOORS_DAT_LINES);
}

// JUMPER.DAT: lines 5 to 16, local mode and security cleared first.
void read_jumper_dat(const DropFileFormat& format)
{
    clear_local_mode_and_security();
    read_text_drop_file(format, JUMPER_DAT_LINES);
}

// TRIBBS.SYS: lines 2 to 14, local mode and security cleared first.
void read_tribbs_sys(const DropFileFormat& format)
{
    clear_local_mode_and_security();
    read_text_drop_file(format, TRIBBS_SYS_LINES);
}
