// The local logon, on the local console only (no caller's line in local
// mode). An empty answer logs the sysop on under his own name.
#include "config/local_logon.h"

#include <string>

#include "config/drop_file.h"
#include "config/number_conversion.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos_file.h"
#include "platform/process/process.h"

namespace {

// Code page 437 line characters of the logon box.
constexpr char BOX_TOP_LEFT = '\xDA';
constexpr char BOX_TOP_RIGHT = '\xBF';
constexpr char BOX_BOTTOM_LEFT = '\xC0';
constexpr char BOX_BOTTOM_RIGHT = '\xD9';
constexpr char BOX_HORIZONTAL = '\xC4';
constexpr char BOX_VERTICAL = '\xB3';
constexpr std::string_view LOGON_TITLE = "          Local Logon          ";
constexpr std::uint16_t LOCAL_TIME_MINUTES = 120;
constexpr std::uint16_t LOCAL_SECURITY_LEVEL = 255;

// 'RUXSLAB 2 /L' runs local node 2: a positive first parameter is the node.
void take_node_from_first_parameter()
{
    auto number = static_cast<std::int16_t>(text_to_number(param_str(1)));
    if (number > 0) {
        door.node_number = static_cast<std::uint8_t>(number);
    }
}

// A top or bottom line of the box, as wide as the title between the corners.
// Made at its full width and the corners set, rather than a character added
// to a string, which GCC 12 takes for an overflow when it inlines across files.
std::string box_edge(char left_corner, char right_corner)
{
    std::string edge(LOGON_TITLE.size() + 2, BOX_HORIZONTAL);
    edge.front() = left_corner;
    edge.back() = right_corner;
    return edge;
}

// The box and the name prompt, up to the ">" without a line end.
void show_logon_prompt()
{
    console_write_line();
    console_write_line(box_edge(BOX_TOP_LEFT, BOX_TOP_RIGHT));
    console_write_line(BOX_VERTICAL + std::string(LOGON_TITLE) + BOX_VERTICAL);
    console_write_line(box_edge(BOX_BOTTOM_LEFT, BOX_BOTTOM_RIGHT));
    console_write_line();
    console_write_line("Please enter your name below (or leave blank for " + door.sysop_first_name +
                       " " + door.sysop_last_name + "):");
    console_write_text(">");
}

// The caller's names from the answer, asking again for a missing last name.
void take_typed_name(std::string_view answer)
{
    FullName name = split_name(answer, {.to_upper_case = true});
    door.user_first_name = name.first;
    door.user_last_name = name.last;
    if (door.user_last_name.empty()) {
        console_write_line("Please enter your last name:");
        console_write_text(">");
        door.user_last_name = upper_case_text(console_read_line());
    }
}

}  // namespace

// Node, prompt, answer, and the fixed values of a local caller.
void local_logon()
{
    take_node_from_first_parameter();
    door.local_mode = true;
    show_logon_prompt();
    std::string answer = console_read_line();
    if (answer.empty()) {
        door.user_first_name = upper_case_text(door.sysop_first_name);
        door.user_last_name = upper_case_text(door.sysop_last_name);
    } else {
        take_typed_name(answer);
    }
    door.graphics_mode = GRAPHICS_ANSI;
    door.time_left_minutes = LOCAL_TIME_MINUTES;
    door.security_level = LOCAL_SECURITY_LEVEL;
}
