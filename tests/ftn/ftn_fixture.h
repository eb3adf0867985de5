// Shared by the FTN tests on real files: a board's wall directory, the
// tosser's outbound and toss directory in a temporary directory, the
// settings of a wall point 21:1/101.1 of board 21:1/101, and IBOL packets
// from other boards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ftn/ftn_export.h"
#include "ftn/ftn_import.h"
#include "ftn/packet.h"
#include "tests/support/temp_directory.h"

namespace ftn_test {

// An IBOL message as another board's script posts it.
struct RemoteLine {
    std::string msgid;          // empty for none
    std::string origin = "21:1/100.1";
    std::string oneliner = "|09Hello |04from A";
    std::string area = "FSX_DAT";
    std::string to = "IBBS1LINE";
    std::string author = "Somebody";
    std::string source = "Board a";
};

// The message's packed form.
PackedMessage remote_message(const RemoteLine& line);

// A packet from the board's tosser to its wall point holding the lines.
std::string remote_packet(const std::vector<RemoteLine>& lines, const std::string& password = "");
std::string packet_of(const std::vector<PackedMessage>& messages, const std::string& password = "");

// A ZIP archive of the named entries.
std::string zip_archive(const std::vector<std::pair<std::string, std::string>>& entries);

class FtnBoard : public ::testing::Test {
protected:
    FtnBoard();

    // The import as `ruxwall ftn import` runs it, its errors kept.
    bool import();
    // A file of the outbound, the flow file of the wall point with its lines.
    std::string outbound_path(const std::string& name) const;
    void write_flow_file(const std::string& extension, const std::string& lines);

    std::string wall(const std::string& name) const { return read_file(directory.file_path(name)); }

    TemporaryDirectory directory;
    FtnSettings settings;
    ImportWalls walls{"WALL.ANS", "WALL.ASC", "WALL.LOG"};
    FtnStateFiles state;
    std::string errors;
};

}  // namespace ftn_test
