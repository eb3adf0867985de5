// The door's side of the shared wall: accepted lines as IBOL messages, one
// packet of them left in the tosser's toss directory.
#pragma once

#include <string>
#include <vector>

#include "ftn/ftn_settings.h"
#include "ftn/outgoing_queue.h"
#include "ftn/packet.h"

// The files the feature keeps beside the walls.
struct FtnStateFiles {
    std::string serial;  // RUXFTN.SER, the last MSGID serial
    std::string queue;   // RUXFTN.QUE, lines waiting to be sent
    std::string memory;  // RUXFTN.DUP, the MSGIDs taken in
    std::string journal; // RUXFTN.JNL, the message an import is adding
};

// The state files in the directory (a host path).
FtnStateFiles ftn_state_files(const std::string& directory);
// The state files beside the ANSI wall (its DOS name, as the path list has it).
FtnStateFiles ftn_state_files_beside(const std::string& ansi_wall);

// The accepted door lines as outgoing lines of the author, each with a
// serial of its own.
std::vector<OutgoingLine> outgoing_lines(const std::string& author, const std::vector<std::string>& coded_lines,
                                         const std::string& serial_file);

// Writes one packet holding a message per line into the toss directory,
// under a temporary name renamed to an unused "<8 hex digits>.pkt" when
// whole. Answers empty on success, else what went wrong (nothing is left).
std::string write_toss_packet(const FtnSettings& settings, const std::vector<OutgoingLine>& lines,
                              const std::string& serial_file);

// The message of one line, as it goes into the packet.
PackedMessage outgoing_message(const FtnSettings& settings, const OutgoingLine& line);
