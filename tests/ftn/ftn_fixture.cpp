// The FTN board fixture.
#include "tests/ftn/ftn_fixture.h"

#include <zip.h>

#include <filesystem>
#include <sstream>

#include "ftn/echomail_text.h"
#include "ftn/packet_writer.h"
#include "platform/process/sysop_message.h"

namespace ftn_test {

// AREA, MSGID when given, the IBOL body, tear and origin line.
PackedMessage remote_message(const RemoteLine& line)
{
    PackedMessage message;
    // Both ends are net 1, node 101, since the tosser hands the message to a point of its own
    // node. The line's real origin stands only in the text, in the MSGID and the origin line.
    message.origin_node = message.destination_node = 101;
    message.origin_net = message.destination_net = 1;
    message.date_time = "22 Dec 26  07:36:41";
    message.to = line.to;
    message.from = line.author;
    message.subject = "InterBBS Oneliner";
    message.text = "AREA:" + line.area + "\r";
    if (!line.msgid.empty()) {
        // The byte 0x01 marks a control line. The hex escape ends before the M, which is no hex
        // digit.
        message.text += "\x01MSGID: " + line.msgid + "\r";
    }
    message.text += "Author: " + line.author + "\rSource: " + line.source + "\rOneliner: " + line.oneliner +
                    "\r--- Script\r * Origin: " + line.source + " (" + line.origin + ")\rSEEN-BY: 1/100 101\r";
    return message;
}

// The tosser's packet for 21:1/101.1.
std::string remote_packet(const std::vector<RemoteLine>& lines, const std::string& password)
{
    std::vector<PackedMessage> messages;
    for (const RemoteLine& line : lines) {
        messages.push_back(remote_message(line));
    }
    return packet_of(messages, password);
}

// The tosser's packet for 21:1/101.1 holding the messages.
std::string packet_of(const std::vector<PackedMessage>& messages, const std::string& password)
{
    Packet packet;
    // From the board, point 0, to its wall point, point 1. The month counts from zero, so 11 is
    // December, as in the messages' date.
    packet.header = {{21, 1, 101, 0}, {21, 1, 101, 1}, password, {2026, 11, 22, 7, 37, 5}};
    packet.messages = messages;
    return write_packet(packet);
}

// The entries zipped into a file and read back.
std::string zip_archive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The name is fixed, so two calls must not overlap in one working directory.
    const std::string path = std::filesystem::current_path() / "archive.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : entries) {
        // libzip does not copy the buffer and reads it only in zip_close. The loop therefore binds
        // to the caller's entries by reference; a copy made per round would be gone by then. The
        // final 0 leaves the memory with its owner.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    // This writes the file, so it has to come before the reading. libzip writes no file for an
    // archive without entries, so pass at least one.
    zip_close(archive);
    std::string bytes = read_file(path);
    std::filesystem::remove(path);
    return bytes;
}

// Walls with a line each, an empty outbound and toss directory.
FtnBoard::FtnBoard()
{
    write_file(directory.file_path("WALL.ANS"), "\x1b[1;32mold\r\n");
    write_file(directory.file_path("WALL.ASC"), "old\r\n");
    write_file(directory.file_path("WALL.LOG"), "X Y : old\r\n");
    // Net 1 and node 101 in hex, 0x0001 and 0x0065; the points of that node have their flow files
    // inside.
    std::filesystem::create_directories(directory.file_path("outbound/00010065.pnt"));
    std::filesystem::create_directories(directory.file_path("toss"));
    settings.enabled = true;
    settings.area = "FSX_DAT";
    settings.address = {21, 1, 101, 1};
    settings.uplink = {21, 1, 101, 0};
    settings.toss_directory = directory.file_path("toss");
    settings.outbound = directory.file_path("outbound");
    settings.source = "Board b";
    state = ftn_state_files(directory.path());
}

bool FtnBoard::import()
{
    set_sysop_message_program("ruxwall ftn");
    // Captures what the import prints to stderr until it returns. Each call replaces errors, so a
    // test sees the messages of the latest import only.
    testing::internal::CaptureStderr();
    const bool read = import_ftn_mail(settings, walls, state);
    errors = testing::internal::GetCapturedStderr();
    return read;
}

std::string FtnBoard::outbound_path(const std::string& name) const
{
    return directory.file_path("outbound/" + name);
}

void FtnBoard::write_flow_file(const std::string& extension, const std::string& lines)
{
    // The file name is the point number in hex: "flo" gives 00010065.pnt/00000001.flo, the flow
    // file of 21:1/101.1.
    write_file(outbound_path("00010065.pnt/00000001." + extension), lines);
}

}  // namespace ftn_test
