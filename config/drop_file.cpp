// Choice of the drop-file reader by BBS type, the normal form of its
// results, and the rules every reader shares (split_name, drop_error).
//
// Deliberate: the reader table is data; a BBS type with no row reads
// nothing, and the normal form still runs so the run has a usable node and
// time cap whatever the reader left.
#include "config/drop_file.h"

#include <string>

#include "config/drop_file_readers.h"
#include "config/local_logon.h"
#include "config/startup_error.h"
#include "console/environment.h"
#include "doorcore/door_state.h"
#include "exitlog/exit_report.h"

namespace {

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
    for (const DropFileFormat& format : DROP_FILE_FORMATS) {
        if (format.bbs_type == door.bbs_type) {
            format.read(format);
            break;
        }
    }
    apply_normal_form();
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

// The start-up error, then exit code 0.
void drop_error(std::string_view message)
{
    show_startup_error(message);
    end_program(NORMAL_TERMINATION);
}
