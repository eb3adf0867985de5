// The MSGIDs of the messages the wall has taken, so that a message that
// comes again (another route, a packet tossed twice, an import run again
// after a kill) adds nothing.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

inline constexpr std::size_t MSGID_MEMORY_SIZE = 10000;  // kept at least

struct MsgidMemory {
    std::string path;
    std::unordered_set<std::string> known;
};

// The MSGIDs in the file (one a line); a file that has grown to twice the
// memory's size is cut to its last MSGID_MEMORY_SIZE first. One import at a
// time uses the memory (it holds the outbound's busy flag).
MsgidMemory load_msgid_memory(const std::string& path);

bool is_remembered(const MsgidMemory& memory, const std::string& msgid);

// Adds the MSGIDs to the memory and to its file in one write; the failure
// for the sysop ("appending to PATH: REASON"), empty when written.
std::string remember_msgids(MsgidMemory& memory, const std::vector<std::string>& msgids);
