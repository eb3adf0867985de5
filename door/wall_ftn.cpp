// The door's packets for the shared wall.
//
// Deliberate: nothing here ends the run. The lines are already on the local
// walls when this runs; a full or unwritable toss directory costs only the
// network copy's timeliness, and the queue keeps the lines for the next
// dialogue's packet.
#include "door/wall_ftn.h"

#include "door/main_flow.h"
#include "door/wall.h"
#include "exitlog/exit_report.h"
#include "ftn/ftn_export.h"
#include "ftn/ftn_settings.h"

// One packet of the queued and the new lines, or a note and the queue.
void send_lines_to_network(const std::vector<std::string>& coded_lines)
{
    if (!ftn_settings.enabled || coded_lines.empty()) {
        return;
    }
    const FtnStateFiles state = ftn_state_files_beside(wall_paths.ansi_wall);
    const std::string& author = ftn_settings.author.empty() ? caller_full_name : ftn_settings.author;
    std::string error;
    std::size_t lines_sent = 0;
    send_with_queue(state.queue, outgoing_lines(author, coded_lines, state.serial),
                    [&](const std::vector<OutgoingLine>& lines) {
                        lines_sent = lines.size();
                        error = write_toss_packet(ftn_settings, lines, state.serial);
                        return error.empty();
                    });
    if (!error.empty()) {
        note_in_error_log({"InterBBS packet not written: " + error,
                           std::to_string(lines_sent) + " line(s) wait in " + state.queue});
    }
}

// Sends the lines; while the run is ending on the way out, a failure here
// must not replace the reason it ends.
NetworkLines::~NetworkLines()
{
    try {
        send_lines_to_network(lines);
    } catch (const std::exception&) {
        // The lines are on the local walls; only their network copy is lost.
    }
}
