// The wall lines waiting to go out: those whose packet could not be written
// wait in a small file beside the walls for the next dialogue's packet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct OutgoingLine {
    std::uint32_t serial = 0;  // its MSGID's number, fixed when it was accepted
    std::string author;
    std::string pipe_text;
};

// Sends the queued lines and the new ones together, holding the queue's
// lock: send gets the queued lines first, then the new ones. When send
// succeeds the queue is emptied; when it fails the new lines are added to
// the queue. Answers false when the queue file itself cannot be used (the
// new lines are then sent alone, and lost to the network if that fails).
bool send_with_queue(const std::string& queue_file, const std::vector<OutgoingLine>& new_lines,
                     const std::function<bool(const std::vector<OutgoingLine>&)>& send);

// The queue file's text for lines, and the lines of a text (an entry cut
// short by a crash is dropped).
std::string queue_text(const std::vector<OutgoingLine>& lines);
std::vector<OutgoingLine> read_queue_text(const std::string& text);
