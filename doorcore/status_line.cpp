// The status line and the help line on the last local row, and the time limit.
//
// Deliberate choices: both lines are drawn straight to the console with the
// window opened to all rows for the moment, and everything the door's own
// output relies on (cursor, window, colours) is put back afterwards. The
// elapsed time survives one passage of midnight, as a run never lasts a day.
// When the time is up the local screen is put back before the final line end,
// so that it lands in the text window rather than on the status row. The
// time left never reaches the last column, whose writing would scroll the
// whole screen: from 1000 minutes on it starts left of column 74, and the
// row is cleared from where the longest time would start.
#include "doorcore/status_line.h"

#include <algorithm>
#include <string>

#include "console/environment.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "exitlog/exit_report.h"
#include "platform/host/clock.h"
#include "platform/console/console.h"

namespace {

constexpr std::string_view HELP_LINE =
    " F1=Help Toggel \xB3 F2=Chat \xB3 F7=+5Min \xB3 F8=-5Min \xB3 F10=Eject \xB3";
constexpr std::string_view NODE_TEXT = " - Node ";
constexpr int TITLE_CENTRE_COLUMN = 40;
constexpr int TIME_COLUMN = 74;
// Where the longest time left, "32767:59", starts; cleared from there.
constexpr int LONGEST_TIME_COLUMN = SCREEN_COLUMNS - 8;
constexpr std::int32_t SECONDS_PER_MINUTE = 60;
constexpr std::int32_t SECONDS_PER_HOUR = 3600;
constexpr std::int32_t HOURS_PER_DAY = 24;

// What the door's output had before a drawing on the last row.
struct SavedLocalScreen {
    int cursor_column;
    int cursor_row;
    std::uint8_t fore;
    std::uint8_t back;
};

// Opens the last row for drawing in the status colours.
SavedLocalScreen open_last_row()
{
    SavedLocalScreen saved{console_cursor_column(), console_cursor_row(),
                           door_output.local_fore_shown, door_output.local_back_shown};
    cursor_hide();
    console_set_window(1, 1, SCREEN_COLUMNS, door.screen_lines);
    set_local_fore(door.status_fore);
    set_local_back(door.status_back);
    return saved;
}

// Puts the colours, the text window and the cursor back.
void restore_text_window(const SavedLocalScreen& saved)
{
    set_local_fore(saved.fore);
    set_local_back(saved.back);
    console_set_window(1, 1, SCREEN_COLUMNS, door.screen_lines - 1);
    console_goto(saved.cursor_column, saved.cursor_row);
}

// Puts everything back after a drawing on the last row.
void close_last_row(const SavedLocalScreen& saved)
{
    restore_text_window(saved);
    if (!door.local_screen_off)
        cursor_normal();
}

// The caller's name and the centred title with the node.
void draw_status_names()
{
    console_goto(1, door.screen_lines);
    console_clear_to_eol();
    console_write_text(door.user_first_name + " " + door.user_last_name);
    std::string title = std::string(program_title) + std::string(NODE_TEXT) +
                        std::to_string(door.node_number);
    console_goto(TITLE_CENTRE_COLUMN - static_cast<int>(title.size()) / 2, door.screen_lines);
    console_write_text(title);
}

// Minutes left after the elapsed time.
std::int16_t minutes_left_after(const ElapsedTime& elapsed)
{
    return static_cast<std::int16_t>(door.time_left_minutes -
                                     (elapsed.hours * 60 + elapsed.minutes) +
                                     door.time_adjust_minutes);
}

// The remaining time as minutes and two-digit seconds.
std::string remaining_time_text(std::int32_t remaining_seconds)
{
    std::int32_t seconds = remaining_seconds % SECONDS_PER_MINUTE;
    return std::to_string(remaining_seconds / SECONDS_PER_MINUTE) + ":" +
           (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

// Column 74, or as far left as keeps the last column free.
int time_column(const std::string& time)
{
    return std::min(TIME_COLUMN, SCREEN_COLUMNS - static_cast<int>(time.size()));
}

}  // namespace

// Time since the start of the run.
ElapsedTime elapsed_time()
{
    TimeOfDay now = time_of_day();
    std::int32_t hour = now.hour;
    if (hour < door.start_hour)
        hour += HOURS_PER_DAY;
    std::int32_t total = hour * SECONDS_PER_HOUR + now.minute * SECONDS_PER_MINUTE + now.second -
                         (door.start_hour * SECONDS_PER_HOUR +
                          door.start_minute * SECONDS_PER_MINUTE + door.start_second);
    ElapsedTime elapsed;
    elapsed.hours = total / SECONDS_PER_HOUR;
    elapsed.minutes = (total - elapsed.hours * SECONDS_PER_HOUR) / SECONDS_PER_MINUTE;
    elapsed.seconds =
        total - elapsed.hours * SECONDS_PER_HOUR - elapsed.minutes * SECONDS_PER_MINUTE;
    return elapsed;
}

// Granted minutes minus whole minutes used plus the sysop's adjustments.
std::int16_t time_left()
{
    return minutes_left_after(elapsed_time());
}

// Redraws the status line; ends the run when the caller's time is up.
void update_status_line()
{
    SavedLocalScreen saved = open_last_row();
    if (door.status_dirty) {
        draw_status_names();
        door.status_dirty = false;
    }
    ElapsedTime elapsed = elapsed_time();
    std::int16_t minutes_left = minutes_left_after(elapsed);
    if (minutes_left < 1) {
        restore_text_window(saved);
        cursor_normal();
        write_line();
        end_program(NORMAL_TERMINATION);
    }
    std::string time = remaining_time_text(minutes_left * SECONDS_PER_MINUTE - elapsed.seconds);
    console_goto(LONGEST_TIME_COLUMN, door.screen_lines);
    console_clear_to_eol();
    console_goto(time_column(time), door.screen_lines);
    console_write_text(time);
    close_last_row(saved);
    wake_at_next_second();  // the time shown changes then, and the limit can strike
}

// The sysop's key help on the last row.
void draw_help_line()
{
    SavedLocalScreen saved = open_last_row();
    console_goto(1, door.screen_lines);
    console_clear_to_eol();
    console_write_text(HELP_LINE);
    close_last_row(saved);
}
