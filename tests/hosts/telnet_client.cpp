// A telnet client for the tests, decoding by hand (not with the library the
// door uses, so that the door's use of it is checked, not repeated):
// IAC IAC is a data byte 255, IAC with WILL, WONT, DO or DONT takes one more
// byte, IAC SB runs to IAC SE, any other IAC command is two bytes.
#include "tests/hosts/telnet_client.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

constexpr unsigned char IAC = 255;
constexpr unsigned char SB = 250;
constexpr unsigned char SE = 240;
constexpr unsigned char FIRST_NEGOTIATION = 251;  // WILL, WONT, DO, DONT: 251..254
constexpr char ESCAPE = '\x1b';
constexpr char SEQUENCE_START = '[';
constexpr char FIRST_FINAL_BYTE = '@';  // a sequence ends at @..~
constexpr int POLL_STEP_MS = 20;

}  // namespace

// Takes over the socket.
TelnetClient::TelnetClient(int socket, bool telnet) : socket_(socket), telnet_(telnet) {}

// Hangs up.
TelnetClient::~TelnetClient()
{
    hang_up();
}

// Writes all of the bytes; a door that has gone drops them.
void TelnetClient::send(std::string_view bytes)
{
    while (socket_ >= 0 && !bytes.empty()) {
        ssize_t written = write(socket_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Reads what has come within wait_ms; false when nothing came.
bool TelnetClient::take_output(int wait_ms)
{
    if (socket_ < 0)
        return false;
    pollfd watched{socket_, POLLIN, 0};
    if (poll(&watched, 1, wait_ms) <= 0)
        return false;
    std::array<char, 4096> buffer{};
    ssize_t got = read(socket_, buffer.data(), buffer.size());
    if (got <= 0)
        return false;
    received_.append(buffer.data(), static_cast<std::size_t>(got));
    for (ssize_t i = 0; i < got; ++i)
        decode(static_cast<unsigned char>(buffer[i]));
    return true;
}

// One network byte into data or commands.
void TelnetClient::decode(unsigned char byte)
{
    char as_char = static_cast<char>(byte);
    switch (state_) {
    case State::DATA:
        if (telnet_ && byte == IAC) {
            state_ = State::COMMAND;
            commands_.push_back(as_char);
        } else {
            take_data(as_char);
        }
        break;
    case State::COMMAND:
        if (byte == IAC) {
            commands_.pop_back();
            take_data(as_char);
            state_ = State::DATA;
            break;
        }
        commands_.push_back(as_char);
        state_ = byte >= FIRST_NEGOTIATION ? State::OPTION
                 : byte == SB              ? State::SUBNEGOTIATION
                                           : State::DATA;
        break;
    case State::OPTION:
        commands_.push_back(as_char);
        state_ = State::DATA;
        break;
    case State::SUBNEGOTIATION:
        commands_.push_back(as_char);
        if (byte == IAC)
            state_ = State::SUBNEGOTIATION_COMMAND;
        break;
    case State::SUBNEGOTIATION_COMMAND:
        commands_.push_back(as_char);
        state_ = byte == SE ? State::DATA : State::SUBNEGOTIATION;
        break;
    }
}

// One data byte, kept as it is and as text.
void TelnetClient::take_data(char byte)
{
    data_.push_back(byte);
    switch (text_state_) {
    case TextState::TEXT:
        if (byte == ESCAPE)
            text_state_ = TextState::ESCAPE;
        else
            text_.push_back(byte);
        break;
    case TextState::ESCAPE:
        text_state_ = byte == SEQUENCE_START ? TextState::SEQUENCE : TextState::TEXT;
        break;
    case TextState::SEQUENCE:
        if (byte >= FIRST_FINAL_BYTE)
            text_state_ = TextState::TEXT;
        break;
    }
}

// Waits until the text has come.
bool TelnetClient::wait_for_text(std::string_view text, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (text_.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        take_output(POLL_STEP_MS);
    }
    return true;
}

// The data so far.
const std::string& TelnetClient::data()
{
    while (take_output(0)) {
    }
    return data_;
}

// The commands so far.
const std::string& TelnetClient::commands()
{
    while (take_output(0)) {
    }
    return commands_;
}

// The raw bytes so far.
const std::string& TelnetClient::received()
{
    while (take_output(0)) {
    }
    return received_;
}

// Closes the connection.
void TelnetClient::hang_up()
{
    if (socket_ >= 0)
        close(socket_);
    socket_ = -1;
}
