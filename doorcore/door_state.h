// The door's record of the run: who the caller is, which node and port, how
// much time he has, what his terminal can show, and the door's own display
// state. There is exactly one, `door`, shared by every module of the door.
#pragma once

#include <cstdint>
#include <string>

#include "comm/port_table.h"

enum GraphicsMode : std::uint8_t {
    GRAPHICS_ASCII = 1,
    GRAPHICS_IBM = 2,
    GRAPHICS_ANSI = 3,
    GRAPHICS_MUSIC = 4,
    GRAPHICS_RIP = 5,
};

// Whether the caller's terminal takes and sends UTF-8: found out at start-up,
// or forced either way by the control file or the command line.
enum Utf8Choice : std::uint8_t {
    UTF8_DETECT,
    UTF8_OFF,
    UTF8_ON,
};

inline constexpr const char* program_title = "Rux Slab - Version 2.00";

struct DoorState {
    std::string user_first_name;        // upper case, at most 30
    std::string user_last_name;
    std::string sysop_first_name;
    std::string sysop_last_name;
    std::string bbs_name;
    std::string pause_code = "@PAUSE@";
    std::string html_wall;              // HTMLWALL: the web page kept up to date; empty: none
    bool html_wall_failure_told = false;  // a page not written is told once a run
    std::uint16_t lines_per_visit = 0;  // MAXLINES: the lines one visit may add; 0: no limit
    std::uint16_t lines_added = 0;      // the lines this visit has added so far
    std::uint32_t rotate_over_lines = 0;  // ROTATE: the wall's lines that start a rotation; 0: never
    std::uint32_t rotate_keep_lines = 0;  // ROTATE: the newest lines a rotation leaves on the wall
    std::uint8_t bbs_type = 1;
    std::string drop_file_path;
    std::string drop_file_named;        // the file /P named, when it named one: its name
    std::uint8_t node_number = 1;
    std::uint8_t port_number = 0;
    std::uint32_t baud_rate = 0;
    std::uint32_t locked_baud = 0;
    bool use_fossil = false;
    bool comm_is_open = false;
    bool local_mode = false;
    GraphicsMode graphics_mode = GRAPHICS_ASCII;
    std::uint16_t security_level = 0;
    std::uint16_t time_left_minutes = 0;
    std::uint16_t max_time = 999;
    std::int16_t time_adjust_minutes = 0;
    std::uint16_t start_hour = 0;
    std::uint16_t start_minute = 0;
    std::uint16_t start_second = 0;
    bool status_line_on = true;
    std::uint8_t status_fore = 7;
    std::uint8_t status_back = 1;
    bool local_colour = true;
    bool local_screen_off = false;
    bool dorinfo_color1 = false;
    std::uint8_t rip_local = 0;
    bool keep_network_idle = false;
    std::uint8_t screen_lines = 25;
    std::uint8_t current_fore = 7;
    std::uint8_t current_back = 0;
    std::uint8_t normal_fore = 7;
    std::uint8_t normal_back = 0;
    bool status_dirty = true;
    bool help_line_shown = false;
    bool in_chat = false;
    bool last_key_remote = false;
    std::string stacked_input;
    std::uint16_t saved_text_mode = 3;
    Utf8Choice utf8_choice = UTF8_DETECT;
    bool caller_utf8 = false;  // the caller's side is translated to and from UTF-8
    PortTable port_table = BUILT_IN_PORT_TABLE;  // as the control file leaves it
};

extern DoorState door;
