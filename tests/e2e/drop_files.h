// Drop files as the BBS packages write them before starting a door: one
// realistic file per format, every line of the format present (not only the
// ones the door reads), for a caller on COM1 at 38400 bps with ANSI.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct DropFile {
    std::string name;      // as the BBS names it
    std::string contents;  // bytes, exactly as written
};

// Lines joined with CR LF, the last one ended too.
std::string dos_lines(const std::vector<std::string_view>& lines);

// DOOR.SYS with the caller's full name and minutes left; all 52 lines, or
// the first 31 as older packages write them.
DropFile door_sys(std::string_view full_name, int minutes_left, bool short_form = false);
// DORINFOn.DEF for node n; graphics is the file's own number (0 to 3).
DropFile dorinfo_def(int node, std::string_view first_name, std::string_view last_name,
                     int graphics);
DropFile chain_txt(std::string_view alias);
DropFile callinfo_bbs(std::string_view full_name);
// PCBOARD.SYS, the 128-byte record of PCBoard 12 (port from the control file).
DropFile pcboard_sys_12(std::string_view full_name);
// PCBOARD.SYS of PCBoard 14 (128 bytes) or 15 (the record and the longer
// tail that version appends).
DropFile pcboard_sys_14(std::string_view first_name, std::string_view full_name,
                        bool version_15);
DropFile info_bbs(std::string_view full_name);
DropFile sfdoors_dat(std::string_view full_name);
DropFile jumper_dat(std::string_view first_name, std::string_view last_name);
DropFile tribbs_sys(std::string_view full_name, int node);
