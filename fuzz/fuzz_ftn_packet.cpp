// Fuzzes the reading of what a tosser leaves for the shared wall: the ZIP
// bundle, the packets in it (or the input as one packet), the message texts
// and IBOL bodies, and the wall lines made of them. Every wall line must be
// whole: no control character but the ANSI wall's ESC, no line end.
#include <cstdint>

#include "ftn/bundle.h"
#include "ftn/ftn_import.h"
#include "ftn/packet_reader.h"
#include "wall/colour_code_table.h"

namespace {

// Traps on a line the walls must never get.
void check_line(const std::string& line, bool ansi)
{
    for (char character : line) {
        const auto byte = static_cast<unsigned char>(character);
        if ((byte < ' ' && !(ansi && byte == 0x1B)) || byte == 0x7F) {
            __builtin_trap();
        }
    }
}

// Every message of the packet as the import would take it.
void read_one_packet(std::string_view bytes, const FtnSettings& settings)
{
    const PacketReading reading = read_packet(bytes);
    for (const PackedMessage& message : reading.packet.messages) {
        if (std::optional<ImportedMessage> imported = imported_lines(settings, message)) {
            for (const std::string& line : imported->lines.ansi) {
                check_line(line, true);
            }
            for (const std::string& line : imported->lines.ascii) {
                check_line(line, false);
                if (line.size() > 255 || line.find(COLOUR_CODE_MARK) != std::string::npos) {
                    __builtin_trap();
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FtnSettings settings;
    settings.enabled = true;
    settings.area = "FSX_DAT";
    settings.address = {21, 1, 101, 1};
    if (is_zip_bundle(bytes)) {
        for (const BundledPacket& packet : read_zip_bundle(bytes).packets) {
            read_one_packet(packet.bytes, settings);
        }
    } else {
        read_one_packet(bytes, settings);
    }
    return 0;
}
