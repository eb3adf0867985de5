// A BinkleyTerm-style outbound: the names of an address's files, its flow
// files and their lines, and the busy flag that claims the address.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ftn/ftn_address.h"

// What the mailer does with a listed file after sending it.
enum class FlowPrefix {
    KEEP,      // no prefix: leave it
    DELETE,    // "^": delete it
    TRUNCATE,  // "#": cut it to 0 bytes, keep the name
    DONE,      // "~": already sent, skip the line
};

struct FlowLine {
    FlowPrefix prefix = FlowPrefix::KEEP;
    std::string path;
};

// The lines of a flow file, ended by LF or CR LF; blank lines are dropped.
std::vector<FlowLine> read_flow_lines(std::string_view text);

// The flow file's text for its lines, each ended by LF.
std::string flow_file_text(const std::vector<FlowLine>& lines);

// The outbound path of an address's files without extension:
// "<outbound>/00010064" for a node, "<outbound>/00010064.pnt/00000001" for
// a point, the point directory's name as found on disk whatever its case.
// The outbound is the directory of the address's zone.
std::string outbound_base(const std::string& outbound, const FtnAddress& address);

// The address's flow files (?lo) and netmail packets (?ut) that exist, found
// without regard to case, immediate first and hold last.
struct OutboundFiles {
    std::vector<std::string> flow_files;
    std::vector<std::string> packets;
};
OutboundFiles outbound_files(const std::string& base);

// Claims the address: creates "<base>.bsy" unless it or "<base>.csy" exists.
// A busy flag naming a process that no longer runs is left from a crash and
// is taken over. False when another program holds the address.
bool take_busy_flag(const std::string& base);
void drop_busy_flag(const std::string& base);
