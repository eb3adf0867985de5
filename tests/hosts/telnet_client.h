// The caller's end of a socket line: a telnet client (or, for a BBS that
// hands the door a clean 8-bit socket, a plain one) that types keys, waits
// for text and keeps apart the data it received and the telnet commands.
//
// Like the other test terminals, it reads only when the test asks.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "tests/support/pty_terminal.h"

class TelnetClient {
public:
    // Takes over the connected socket; telnet false reads every byte as data.
    TelnetClient(int socket, bool telnet);
    ~TelnetClient();  // hangs up
    TelnetClient(const TelnetClient&) = delete;
    TelnetClient& operator=(const TelnetClient&) = delete;

    // Sends bytes exactly as given (keys, commands, whatever the test wants).
    void send(std::string_view bytes);
    // True once the data received, without its ANSI sequences, holds the text.
    bool wait_for_text(std::string_view text,
                       std::chrono::milliseconds timeout = PTY_DEFAULT_TIMEOUT);
    // The data bytes received so far (for telnet: commands out, IAC IAC as 255).
    const std::string& data();
    // The telnet commands received so far, each as its bytes.
    const std::string& commands();
    // Every byte as it came from the network.
    const std::string& received();

    void hang_up();

private:
    enum class State { DATA, COMMAND, OPTION, SUBNEGOTIATION, SUBNEGOTIATION_COMMAND };
    enum class TextState { TEXT, ESCAPE, SEQUENCE };

    bool take_output(int wait_ms);
    void decode(unsigned char byte);
    void take_data(char byte);

    int socket_;
    bool telnet_;
    State state_ = State::DATA;
    TextState text_state_ = TextState::TEXT;
    std::string data_;
    std::string text_;  // the data without ANSI sequences
    std::string commands_;
    std::string received_;
};
