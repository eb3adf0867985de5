// Output to the caller and the local screen: every text goes to the caller
// over the comm front end (unless local mode) and to the local text window
// (unless the local screen is off), with colours kept in step on both.
#pragma once

#include <cstdint>
#include <string_view>

struct DoorOutputState {
    bool local_ansi_routing = false;  // local copy through the local ANSI interpreter
    std::uint8_t local_fore_shown = 7;
    std::uint8_t local_back_shown = 0;
};

extern DoorOutputState door_output;

void send_raw(std::string_view text);
void write_char(char character);
void write_text(std::string_view text);
void write_line(std::string_view text = {});
void set_fore(int colour);
void set_back(int colour);
void set_colour(int fore, int back);
void clear_screen();
void clear_to_eol();
void goto_xy(int column, int row);
void set_local_fore(int colour);
void set_local_back(int colour);
