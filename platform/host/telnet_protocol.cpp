// Telnet through libtelnet, which keeps the option states (RFC 1143, so a
// client that repeats itself gets no loop of answers) and parses commands
// and subnegotiations however the network splits them. Deliberate choices:
// - The end-of-line rule is ours: the door reads CR as Enter, so CR LF and
//   CR NUL become one CR, while a lone LF and other bytes pass unchanged.
//   The state survives between reads, as a pair may be split.
// - Output is not touched but for IAC doubling: the door sends CR LF
//   itself, and a bare CR (or an 8-bit byte) is what every BBS client
//   expects from a door.
// - Protocol warnings and errors are ignored: libtelnet drops the bad
//   sequence and goes on, which is all a door can do with them.
#include "platform/host/telnet_protocol.h"

extern "C" {
#include <libtelnet.h>
}

#include <array>

namespace {

constexpr char CARRIAGE_RETURN = '\r';
constexpr char LINE_FEED = '\n';
constexpr char NUL = '\0';

// What the door does and lets the client do; the rest is refused.
constexpr std::array<telnet_telopt_t, 3> TELNET_OPTIONS = {{
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
}};

// The options the door offers when the line opens.
constexpr std::array<unsigned char, 2> OFFERED_OPTIONS = {TELNET_TELOPT_ECHO, TELNET_TELOPT_SGA};

}  // namespace

// Starts the protocol and makes the door's offers.
TelnetProtocol::TelnetProtocol(std::vector<std::uint8_t>& to_network,
                               std::deque<std::uint8_t>& to_door)
    : to_network_(to_network), to_door_(to_door),
      telnet_(telnet_init(TELNET_OPTIONS.data(), on_event, 0, this))
{
    for (unsigned char option : OFFERED_OPTIONS)
        telnet_negotiate(telnet_, TELNET_WILL, option);
}

// Frees libtelnet's state.
TelnetProtocol::~TelnetProtocol()
{
    telnet_free(telnet_);
}

// Parses what the network brought.
void TelnetProtocol::receive(const std::uint8_t* bytes, std::size_t count)
{
    telnet_recv(telnet_, reinterpret_cast<const char*>(bytes), count);
}

// Sends one data byte, escaped as telnet wants: only IAC needs libtelnet,
// every other byte goes out as it is (the door sends a byte at a time).
void TelnetProtocol::send(std::uint8_t byte)
{
    if (byte != TELNET_IAC) {
        to_network_.push_back(byte);
        return;
    }
    char data = static_cast<char>(byte);
    telnet_send(telnet_, &data, 1);
}

// libtelnet's events: data for the door, bytes for the network.
void TelnetProtocol::on_event(telnet_t*, telnet_event_t* event, void* user)
{
    auto& protocol = *static_cast<TelnetProtocol*>(user);
    if (event->type == TELNET_EV_DATA)
        protocol.take_data(event->data.buffer, event->data.size);
    else if (event->type == TELNET_EV_SEND)
        protocol.to_network_.insert(protocol.to_network_.end(), event->data.buffer,
                                    event->data.buffer + event->data.size);
}

// Data bytes for the door, CR LF and CR NUL as one CR.
void TelnetProtocol::take_data(const char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        char byte = bytes[i];
        bool pair_end = after_carriage_return_ && (byte == LINE_FEED || byte == NUL);
        after_carriage_return_ = byte == CARRIAGE_RETURN;
        if (!pair_end)
            to_door_.push_back(static_cast<std::uint8_t>(byte));
    }
}
