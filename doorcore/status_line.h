// The last local row: the status line (caller, node, time left) and the
// sysop's help line, drawn on the local screen only.
#pragma once

#include <cstdint>

// Time since the start of the run, split into whole hours, minutes, seconds.
struct ElapsedTime {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
};

ElapsedTime elapsed_time();
void draw_help_line();
