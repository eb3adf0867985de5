// Writing the wall's packets.
//
// Deliberate: a line too long for one Oneliner is cut into several of one
// message (at most 10 of 60 characters, as the scripts in use take them), at
// blanks, each continuation starting with the colour in force. The author is
// sent without the blanks a drop file pads names with, and the origin line,
// which readers show as it is, has the board's name without pipe codes. The packet is written
// in full under a ".tmp" name the tosser does not look at, then linked to
// its ".pkt" name, which fails rather than replace a packet of that name
// still waiting to be tossed.
#include "ftn/ftn_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "ftn/echomail_text.h"
#include "ftn/ibol_message.h"
#include "ftn/message_serial.h"
#include "ftn/packet_writer.h"
#include "ftn/pipe_codes.h"
#include "ftn/ftn_text.h"
#include "platform/dos/dos_file.h"

namespace {

constexpr int NAME_ATTEMPTS = 16;
constexpr std::array<const char*, 12> MONTH_NAMES = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The local time now.
std::tm local_time_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// "DD Mon YY  HH:MM:SS".
std::string message_date_time(const std::tm& time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d %s %02d  %02d:%02d:%02d", time.tm_mday,
                  MONTH_NAMES[static_cast<std::size_t>(time.tm_mon)], time.tm_year % 100, time.tm_hour, time.tm_min,
                  time.tm_sec);
    return text;
}

// The TZUTC value of the local time: "0100", "-0500".
std::string time_zone_offset(const std::tm& time)
{
    const long minutes = time.tm_gmtoff / 60;
    const long magnitude = minutes < 0 ? -minutes : minutes;
    char text[48];
    std::snprintf(text, sizeof text, "%s%02ld%02ld", minutes < 0 ? "-" : "", magnitude / 60, magnitude % 60);
    return text;
}

// The packet header time of the local time.
PacketTime packet_time(const std::tm& time)
{
    return {static_cast<std::uint16_t>(time.tm_year + 1900), static_cast<std::uint16_t>(time.tm_mon),
            static_cast<std::uint16_t>(time.tm_mday),        static_cast<std::uint16_t>(time.tm_hour),
            static_cast<std::uint16_t>(time.tm_min),         static_cast<std::uint16_t>(time.tm_sec)};
}

// "<8 hex digits><extension>" in the directory.
std::string packet_path(const std::string& directory, std::uint32_t serial, const char* extension)
{
    return directory + "/" + hex_text(serial, 8) + extension;
}

// Writes the bytes to a new file; empty on success, else the reason.
std::string write_new_file(const std::string& path, const std::string& bytes)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return path + ": " + std::strerror(errno);
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count <= 0) {
            const std::string reason = path + ": " + std::strerror(count < 0 ? errno : ENOSPC);
            ::close(descriptor);
            ::unlink(path.c_str());
            return reason;
        }
        written += static_cast<std::size_t>(count);
    }
    if (::close(descriptor) != 0) {
        const std::string reason = path + ": " + std::strerror(errno);
        ::unlink(path.c_str());
        return reason;
    }
    return {};
}

// A serial for a name or a message: from the serial file, or from the clock
// when that file cannot be used.
std::uint32_t take_serial(const std::string& serial_file, std::uint32_t fallback_offset)
{
    return next_message_serial(serial_file).value_or(static_cast<std::uint32_t>(std::time(nullptr)) + fallback_offset);
}

}  // namespace

// The four files in the directory.
FtnStateFiles ftn_state_files(const std::string& directory)
{
    return {directory + "/RUXFTN.SER", directory + "/RUXFTN.QUE", directory + "/RUXFTN.DUP",
            directory + "/RUXFTN.JNL"};
}

// The four files in the ANSI wall's directory.
FtnStateFiles ftn_state_files_beside(const std::string& ansi_wall)
{
    const std::filesystem::path wall = std::filesystem::absolute(resolve_dos_path(ansi_wall));
    return ftn_state_files(wall.parent_path().string());
}

// One outgoing line per accepted door line.
std::vector<OutgoingLine> outgoing_lines(const std::string& author, const std::vector<std::string>& coded_lines,
                                         const std::string& serial_file)
{
    std::vector<OutgoingLine> lines;
    for (const std::string& coded_line : coded_lines) {
        lines.push_back({take_serial(serial_file, static_cast<std::uint32_t>(lines.size())),
                         without_control_characters(author), door_line_to_pipe_text(coded_line)});
    }
    return lines;
}

// The IBOL message of a line.
PackedMessage outgoing_message(const FtnSettings& settings, const OutgoingLine& line)
{
    const std::tm now = local_time_now();
    const std::string author(trimmed(line.author));
    IbolMessage ibol{author, settings.source, split_pipe_text(line.pipe_text, IBOL_LINE_WIDTH)};
    if (ibol.oneliners.size() > IBOL_LINE_LIMIT) {
        ibol.oneliners.resize(IBOL_LINE_LIMIT);
    }
    OutgoingEchomail echomail{settings.area,         settings.address,
                              line.serial,           time_zone_offset(now),
                              without_pipe_codes(settings.source), ibol_body_lines(ibol)};
    PackedMessage message;
    message.origin_node = settings.address.node;
    message.origin_net = settings.address.net;
    message.destination_node = settings.uplink.node;
    message.destination_net = settings.uplink.net;
    message.date_time = message_date_time(now);
    message.to = IBOL_TO;
    message.from = author;
    message.subject = IBOL_SUBJECT;
    message.text = echomail_text(echomail);
    return message;
}

// The packet written and moved to its name.
std::string write_toss_packet(const FtnSettings& settings, const std::vector<OutgoingLine>& lines,
                              const std::string& serial_file)
{
    Packet packet;
    packet.header = {settings.address, settings.uplink, settings.password, packet_time(local_time_now())};
    for (const OutgoingLine& line : lines) {
        packet.messages.push_back(outgoing_message(settings, line));
    }
    const std::uint32_t serial = take_serial(serial_file, 0);
    const std::string temporary = packet_path(settings.toss_directory, serial, ".tmp");
    if (std::string error = write_new_file(temporary, write_packet(packet)); !error.empty()) {
        return error;
    }
    std::string error;
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const std::string name = packet_path(settings.toss_directory, serial + static_cast<std::uint32_t>(attempt), ".pkt");
        if (::link(temporary.c_str(), name.c_str()) == 0) {
            error.clear();
            break;
        }
        error = name + ": " + std::strerror(errno);
        if (errno != EEXIST) {
            break;
        }
    }
    ::unlink(temporary.c_str());
    return error;
}
