// Telnet on a socket line: between the raw bytes of the network and the data
// bytes the UART and the FOSSIL see.
//
// The door offers to echo and to suppress go-ahead, so the client's own echo
// and line mode are off and each key arrives as it is typed; every other
// option is refused. From the client, commands and negotiation are taken
// out, IAC IAC is one 255, and CR NUL and CR LF are one CR (Enter). To the
// client, a data byte 255 goes as IAC IAC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

struct telnet_t;
union telnet_event_t;

class TelnetProtocol {
public:
    // Network bytes (data and answers) are appended to to_network, data
    // bytes from the client to to_door. The door's offers go out at once.
    TelnetProtocol(std::vector<std::uint8_t>& to_network, std::deque<std::uint8_t>& to_door);
    ~TelnetProtocol();
    TelnetProtocol(const TelnetProtocol&) = delete;
    TelnetProtocol& operator=(const TelnetProtocol&) = delete;

    // Bytes as they came from the network.
    void receive(const std::uint8_t* bytes, std::size_t count);
    // One data byte for the client.
    void send(std::uint8_t byte);

private:
    static void on_event(telnet_t* telnet, telnet_event_t* event, void* user);
    void take_data(const char* bytes, std::size_t count);

    std::vector<std::uint8_t>& to_network_;
    std::deque<std::uint8_t>& to_door_;
    telnet_t* telnet_ = nullptr;
    bool after_carriage_return_ = false;
};
