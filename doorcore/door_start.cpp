// Door start-up and the door's exit step.
//
// Deliberate choices: the steps run in one fixed order, because each reads
// what the one before it left: the time limit counts from after the control
// file is read and before the drop file is, RIP detection needs the open
// port, and the start colours are sent only once the graphics mode is known.
// The caller's character set is settled in the RIP wait too (unless forced),
// and the key decoder starts afresh with it.
// The exit step is installed before anything can end the run, so it always
// runs first and hands over to the exit report installed before it. A door
// without a terminal offers its console for watching as soon as its node
// number is settled.
#include "doorcore/door_start.h"

#include <string>

#include "comm/comm.h"
#include "config/configuration.h"
#include "config/drop_file.h"
#include "console/ansi_local.h"
#include "console/environment.h"
#include "doorcore/comm_start.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "doorcore/environment_checks.h"
#include "doorcore/output_wait_watch.h"
#include "platform/host/clock.h"
#include "platform/console/console.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"
#include "platform/process/process.h"
#include "platform/process/sysop_message.h"

namespace {

constexpr std::uint8_t SCREEN_LINES = 25;
constexpr std::uint8_t START_STATUS_FORE = 7;
constexpr std::uint8_t START_STATUS_BACK = 1;
constexpr std::uint8_t NORMAL_FORE = 7;
constexpr std::uint8_t NORMAL_BACK = 0;
constexpr std::uint8_t RIP_REQUESTED = 4;
constexpr std::size_t MAX_NAME = 30;

// The start values every run begins with, before the configuration.
void set_start_values()
{
    door.screen_lines = SCREEN_LINES;
    door.help_line_shown = false;
    door.in_chat = false;
    door.stacked_input.clear();
    door.node_number = 1;
    door.status_fore = START_STATUS_FORE;
    door.status_back = START_STATUS_BACK;
    door.rip_local = 0;
    door.port_number = 0;
    door.comm_is_open = false;
    door.status_dirty = true;
}

// A blank local screen with the text window above the status row.
void prepare_local_screen()
{
    console_set_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    console_clear_window();
    console_set_window(1, 1, SCREEN_COLUMNS, door.screen_lines - 1);
}

// The start time of the run's time limit.
void record_start_time()
{
    TimeOfDay now = time_of_day();
    door.start_hour = static_cast<std::uint16_t>(now.hour);
    door.start_minute = static_cast<std::uint16_t>(now.minute);
    door.start_second = static_cast<std::uint16_t>(now.second);
}

// Settles the graphics mode: RIP asked for locally, or answered by the terminal.
void settle_graphics_mode()
{
    if (door.rip_local == RIP_REQUESTED && door.local_mode)
        door.graphics_mode = GRAPHICS_RIP;
    if (door.graphics_mode != GRAPHICS_RIP && detect_rip())
        door.graphics_mode = GRAPHICS_RIP;
}

// The caller's name in its stored form: upper case, at most 30 characters.
std::string stored_name(std::string_view name)
{
    return upper_case_text(name.substr(0, MAX_NAME));
}

// The console offered for watching; a door already answering on the node's
// socket (a second door started on one node in one directory) keeps it, and
// the sysop is told.
void offer_watch()
{
    std::string name = watch_socket_name(door.node_number);
    if (console_offer_watch(name) != WatchOffer::TAKEN_BY_A_DOOR)
        return;
    report_to_sysop("node " + std::to_string(door.node_number) +
                    " already runs here: a door answers on " + full_host_path(name) +
                    ", and this one cannot be watched");
}

}  // namespace

// "ruxslab-node2.sock" for node 2.
std::string watch_socket_name(int node_number)
{
    return "ruxslab-node" + std::to_string(node_number) + ".sock";
}

// The multitasker kind the door idles with.
std::uint8_t settled_multitasker(std::uint8_t detected, bool keep_network_idle)
{
    if (detected == MT_DOS5_NETWORK && !keep_network_idle)
        return MT_DOS5;
    return detected;
}

// Brings the door core up for this run.
void door_start(std::string_view control_file_name)
{
    ansi_reset();
    door.saved_text_mode = static_cast<std::uint16_t>(console_video_mode());
    set_start_values();
    prepare_local_screen();
    install_exit_handler(door_exit_step);
    door.port_table = comm_get_port_table();
    read_configuration(control_file_name);
    door.screen_lines = SCREEN_LINES;
    prepare_local_screen();
    set_local_fore(NORMAL_FORE);
    set_local_back(NORMAL_BACK);
    door.normal_fore = NORMAL_FORE;
    door.normal_back = NORMAL_BACK;
    record_start_time();
    read_drop_file();
    end_unseen_local_run();
    tell_caller_without_port();
    comm.output_wait_watch = watch_while_output_waits;
    if (!door.local_mode)
        comm_start();
    door.caller_utf8 = !door.local_mode && door.utf8_choice == UTF8_ON;
    settle_graphics_mode();
    caller_input_reset(caller_input, door.caller_utf8);
    dv_aware = desqview_check();
    door.current_fore = door.normal_fore;
    door.current_back = door.normal_back;
    if (door.graphics_mode == GRAPHICS_ANSI) {
        set_fore(door.status_fore);
        set_back(door.status_back);
    }
    door.time_adjust_minutes = 0;
    door.user_first_name = stored_name(door.user_first_name);
    door.user_last_name = stored_name(door.user_last_name);
    if (door.node_number == 0)
        door.node_number = 1;
    offer_watch();
    multitasker_in_use = settled_multitasker(multitasker_in_use, door.keep_network_idle);
    report_multitasker();
}

// The door's exit step; the exit report installed before it runs next.
void door_exit_step()
{
    if (!door.local_mode)
        comm_stop();
    if (console_video_mode() != door.saved_text_mode)
        console_set_video_mode(door.saved_text_mode);
    cursor_normal();
}
