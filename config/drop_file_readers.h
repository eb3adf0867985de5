// The readers of the drop-file formats and what they share: the format's
// entry of the reader table and the line rules of the text formats.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos/dos_file.h"

// One format: the BBS type that selects it, its file name, the line shown on
// the local screen before it is opened (empty: none), the message when it
// cannot be opened, and its reader.
struct DropFileFormat {
    std::uint8_t bbs_type;
    std::string_view file_name;
    std::string_view line_shown;
    std::string_view message;
    void (*read)(const DropFileFormat& format);
};

// How one line of a text drop file is taken into `door`.
struct LineRule {
    int line;  // counted from 1
    void (*take)(std::string_view text);
};

// What the reader found, for the sysop: the DOS name of the file it opened,
// and what in it made the run local.
void note_drop_file_opened(std::string_view dos_name);
void note_local_reason(std::string reason);
// The sysop's detail of a drop file that failed to open just now: what
// failed and why, and a file /P named that this BBS type does not read.
std::string drop_open_failure(std::string_view dos_name);

// Shows the format's line, then opens `door.drop_file_path` + its file name;
// drop_error with its message when that fails.
void open_drop_text_file(TextFile& file, const DropFileFormat& format);
// Reads the lines up to the last one named, applying each line's rules.
void read_drop_lines(TextFile& file, std::span<const LineRule> rules);
// Opens the format's file, reads it by the rules and closes it.
void read_text_drop_file(const DropFileFormat& format, std::span<const LineRule> rules);

// A minutes-left number as the 16-bit field: beyond the signed 16-bit range
// it is held at the range's end, so a huge grant still meets the time cap.
std::uint16_t minutes_field(std::int32_t minutes);

// Line rules that several formats share.
void take_baud_rate(std::string_view text);
void take_port_number(std::string_view text);
void take_security_level(std::string_view text);
void take_time_left(std::string_view text);
void take_first_name(std::string_view text);  // the whole line
void take_last_name(std::string_view text);   // the whole line
void take_full_name(std::string_view text);   // case kept
void take_upper_case_full_name(std::string_view text);
void take_port_local_when_zero(std::string_view text);
void take_baud_rate_local_when_zero(std::string_view text);

// The readers, one per format (PCBoard 14 and 15 share one).
void read_dorinfo_def(const DropFileFormat& format);
void read_door_sys(const DropFileFormat& format);
void read_chain_txt(const DropFileFormat& format);
void read_callinfo_bbs(const DropFileFormat& format);
void read_pcboard_12(const DropFileFormat& format);
void read_pcboard_15(const DropFileFormat& format);
void read_info_bbs(const DropFileFormat& format);
void read_sfdoors_dat(const DropFileFormat& format);
void read_jumper_dat(const DropFileFormat& format);
void read_tribbs_sys(const DropFileFormat& format);
void read_door32_sys(const DropFileFormat& format);
