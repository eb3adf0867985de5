// Fuzzes the caller input decoder with what a line may carry: the first byte
// chooses a UTF-8 or an 8-bit terminal, a telnet or a clean line, and pauses
// long enough for a lone ESC to time out; the rest is the network's bytes,
// taken apart by the telnet layer first when the line speaks telnet.
// Whatever comes, no DEL and no LF right after a CR reaches the door,
// no more keys come than bytes, and a lone ESC always ends.
#include <deque>
#include <string>
#include <vector>

#include "doorcore/caller_input.h"
#include "fuzz/fuzz_support.h"
#include "platform/host/telnet_protocol.h"

namespace {

constexpr std::uint8_t UTF8_FLAG = 0x01;
constexpr std::uint8_t TELNET_FLAG = 0x02;
constexpr std::uint8_t PAUSE_FLAG = 0x04;
constexpr std::uint64_t PAUSE_EVERY = 8;  // bytes between pauses
constexpr std::uint8_t CARRIAGE_RETURN = 13;
constexpr std::uint8_t LINE_FEED = 10;
constexpr std::uint8_t DEL = 127;

// The data bytes the door would see on the line.
std::deque<std::uint8_t> line_bytes(const std::uint8_t* data, std::size_t size, bool telnet)
{
    std::deque<std::uint8_t> to_door;
    if (!telnet)
        return std::deque<std::uint8_t>(data, data + size);
    std::vector<std::uint8_t> to_network;
    TelnetProtocol protocol(to_network, to_door);
    std::size_t half = size / 2;
    protocol.receive(data, half);
    protocol.receive(data + half, size - half);
    return to_door;
}

// Takes every ready key; a DEL never is one.
void take_keys(CallerInput& input, std::string& keys)
{
    std::uint8_t key = 0;
    while (caller_input_take(input, key)) {
        if (key == DEL)
            __builtin_trap();
        keys += static_cast<char>(key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzz_start();
    std::uint8_t flags = data[0];
    std::deque<std::uint8_t> bytes = line_bytes(data + 1, size - 1, (flags & TELNET_FLAG) != 0);
    CallerInput input;
    caller_input_reset(input, (flags & UTF8_FLAG) != 0);
    std::string keys;
    std::uint64_t now = 0;
    std::size_t fed = 0;
    std::uint8_t previous = 0;
    for (std::uint8_t byte : bytes) {
        std::size_t keys_before = keys.size();
        caller_input_feed(input, byte, now);
        take_keys(input, keys);
        if (previous == CARRIAGE_RETURN && byte == LINE_FEED && keys.size() != keys_before)
            __builtin_trap();
        previous = byte;
        if ((flags & PAUSE_FLAG) != 0 && ++fed % PAUSE_EVERY == 0) {
            now += LONE_ESCAPE_MS;
            caller_input_expire(input, now);
            take_keys(input, keys);
        }
        ++now;
    }
    caller_input_expire(input, now + LONE_ESCAPE_MS);
    take_keys(input, keys);
    if (caller_input_escape_pending(input) || keys.size() > bytes.size())
        __builtin_trap();
    return 0;
}
