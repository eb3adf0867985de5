// Choice of the drop-file reader by BBS type, the normal form of its
// results, and the rules every reader shares (split_name, drop_error).
//
// Deliberate: the reader table is data; a BBS type with no row reads
// nothing, and the normal form still runs so the run has a usable node and
// time cap whatever the reader left. /H states that a caller is on that
// line, so it makes the run remote whatever port the drop file names (no
// port: COM1). A run the drop file makes local is ended when no terminal
// shows the local screen: its session would be nobody's, while the caller
// waits for a menu that never comes.
#include "config/drop_file.h"

#include <string>

#include "comm/comm.h"
#include "config/drop_file_readers.h"
#include "config/local_logon.h"
#include "config/startup_error.h"
#include "doorcore/door_state.h"
#include "exitlog/exit_report.h"
#include "platform/console/console.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_name_match.h"
#include "platform/pc/com_ports.h"
#include "platform/process/sysop_message.h"

namespace {

constexpr std::uint8_t LOCAL_BBS_TYPE = 1;
constexpr std::uint8_t CALLER_PORT_WITHOUT_NUMBER = 1;

// What the reader of this run found, for the sysop's messages.
struct DropFileRead {
    std::string dos_name;      // the file opened
    std::string local_reason;  // what in it made the run local
};

DropFileRead drop_file_read;

constexpr DropFileFormat DROP_FILE_FORMATS[] = {
    {1, "", "", "", [](const DropFileFormat&) { local_logon(); }},
    {3, "DORINFO", "", "Can't open DORINFO", read_dorinfo_def},
    {4, "PCBOARD.SYS", "", "Can't read system file PCBOARD.SYS", read_pcboard_12},
    {5, "chain.txt", "Opening file \"Chain.txt\"", "Error in opening \"Chain.txt\"",
     read_chain_txt},
    {6, "PCBoard.Sys", "", "... Unable to open pcboard.sys file...", read_pcboard_15},
    {7, "DORINFO", "", "Can't open DORINFO", read_dorinfo_def},
    {8, "info.bbs", "Opening file \"info.bbs\"", "Error in opening \"info.bbs\"", read_info_bbs},
    {9, "callinfo.bbs", "Opening file \"Callinfo.bbs\".", "Error in opening \"Callinfo.bbs\"",
     read_callinfo_bbs},
    {10, "PCBoard.Sys", "", "... Unable to open pcboard.sys file...", read_pcboard_15},
    {11, "DOOR.SYS", "Opening \"DOOR.SYS\".", "Cannot load DOOR.SYS", read_door_sys},
    {12, "SFDOORS.DAT", "Opening \"SFDOORS.DAT\".", "Cannot load SFDOORS.DAT", read_sfdoors_dat},
    {13, "JUMPER.DAT", "Opening JUMPER.DAT", "Cannot open JUMPER.DAT", read_jumper_dat},
    {14, "TRIBBS.SYS", "Opening TRIBBS.SYS", "Cannot open TRIBBS.SYS", read_tribbs_sys},
    {15, "DOOR32.SYS", "Opening \"DOOR32.SYS\".", "Cannot load DOOR32.SYS", read_door32_sys},
};

// /H names the caller's line: remote on it, on the file's port or COM1.
void take_named_caller_line()
{
    if (comm.caller_line.empty()) {
        return;
    }
    door.local_mode = false;
    if (door.port_number == 0) {
        door.port_number = CALLER_PORT_WITHOUT_NUMBER;
    }
}

// The name without its directory.
std::string file_name_of(std::string_view dos_name)
{
    PathParts parts = split_path(dos_name);
    return parts.name + parts.extension;
}

// Upper-case names, node 1 for node 0, and the time cap (a negative time
// left is not capped).
void apply_normal_form()
{
    door.user_first_name = upper_case_text(door.user_first_name);
    door.user_last_name = upper_case_text(door.user_last_name);
    if (door.node_number == 0) {
        door.node_number = 1;
    }
    if (static_cast<std::int16_t>(door.time_left_minutes) > door.max_time) {
        door.time_left_minutes = door.max_time;
    }
}

}  // namespace

// The reader of the BBS type, then the normal form.
void read_drop_file()
{
    door.baud_rate = 0;
    drop_file_read = {};
    for (const DropFileFormat& format : DROP_FILE_FORMATS) {
        if (format.bbs_type == door.bbs_type) {
            format.read(format);
            break;
        }
    }
    take_named_caller_line();
    apply_normal_form();
}

// Keeps the name of the drop file opened.
void note_drop_file_opened(std::string_view dos_name)
{
    drop_file_read.dos_name = dos_name;
}

// Keeps what made the run local.
void note_local_reason(std::string reason)
{
    drop_file_read.local_reason = std::move(reason);
}

// Ends a local run that the drop file asked for when nobody sees it.
void end_unseen_local_run()
{
    if (!door.local_mode || door.bbs_type == LOCAL_BBS_TYPE || console_on_terminal()) {
        return;
    }
    std::string reason = drop_file_read.local_reason.empty() ? "it makes the run local"
                                                             : drop_file_read.local_reason;
    show_startup_error(file_name_of(drop_file_read.dos_name) +
                           " makes this a local run, and no terminal shows it",
                       host_path_of(drop_file_read.dos_name) + ": " + reason +
                           "; a caller's line needs a port there, or /H naming that line");
    end_program(NORMAL_TERMINATION);
}

// First name up to the first blank, the rest without blanks as last name.
FullName split_name(std::string_view text, NameSplitRules rules)
{
    FullName name;
    std::string* current = &name.first;
    for (char character : text) {
        if (character == ' ' || (rules.nul_is_blank && character == '\0')) {
            current = &name.last;
            continue;
        }
        if (rules.to_upper_case && character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
        *current += character;
    }
    return name;
}

// Tells the sysop of a remote caller on no port.
void tell_caller_without_port()
{
    bool port_has_line = door.port_number >= 1 && door.port_number <= COM_PORT_COUNT;
    if (door.local_mode || port_has_line || !comm.caller_line.empty() ||
        drop_file_read.dos_name.empty()) {
        return;
    }
    std::string port = door.port_number == 0 ? std::string("no COM port")
                                             : "COM" + std::to_string(door.port_number);
    report_to_sysop(host_path_of(drop_file_read.dos_name) + " puts the caller on " + port +
                    ", and the door has lines for COM1 to COM4 only; /H names the caller's "
                    "line (or COMPORT, for a file that gives no port)");
}

// The start-up error with its detail, then exit code 0.
void drop_error(std::string_view message, std::string_view detail)
{
    show_startup_error(message, detail);
    end_program(NORMAL_TERMINATION);
}

// The failure just noted, and the file /P named when the BBS type reads
// another.
std::string drop_open_failure(std::string_view dos_name)
{
    std::string detail = last_file_failure();
    if (detail.empty()) {
        detail = "cannot open " + host_path_of(dos_name);
    }
    const std::string& named = door.drop_file_named;
    if (!named.empty() && !same_without_case(named, file_name_of(dos_name))) {
        detail += "; /P names " + named + ", which this BBS type does not read";
    }
    return detail;
}
