// Telnet between the network and the door's data bytes: what the client
// sends arrives as keys only, negotiation is answered as a door needs it,
// and the door's bytes reach the client as telnet wants them.
#include "platform/host/telnet_protocol.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Feeds client bytes into a TelnetProtocol and door bytes out through it, then compares what lands
// in two containers. receive strips the telnet commands, puts the remaining keys in to_door and
// appends its replies to to_network; send appends the door's escaped output to to_network as well.
// Because the protocol writes its offers as soon as it is built, answers() cuts them off before a
// test looks at the replies.
constexpr char IAC = '\xff';
constexpr char DONT = '\xfe';
constexpr char DO = '\xfd';
constexpr char WONT = '\xfc';
constexpr char WILL = '\xfb';
constexpr char SB = '\xfa';
constexpr char SE = '\xf0';
constexpr char ECHO_OPTION = '\x01';
constexpr char SGA_OPTION = '\x03';
constexpr char TTYPE_OPTION = '\x18';
constexpr char NAWS_OPTION = '\x1f';
constexpr char AYT = '\xf6';

const std::string DOOR_OFFERS = {IAC, WILL, ECHO_OPTION, IAC, WILL, SGA_OPTION};

class TelnetProtocolTest : public ::testing::Test {
protected:
    // What the client sends, in one piece or in the pieces given.
    void client_sends(const std::string& bytes)
    {
        // The parser keeps its state in telnet between calls, so a test can cut a command or an
        // Enter at any byte by calling this more than once.
        telnet.receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::string door_got() const { return std::string(to_door.begin(), to_door.end()); }
    // What went to the network after the door's offers.
    std::string answers() const
    {
        std::string sent(to_network.begin(), to_network.end());
        // substr throws when its start lies past the end; the min turns too short an output into
        // an empty answer, so the test fails on a comparison instead.
        return sent.substr(std::min(sent.size(), DOOR_OFFERS.size()));
    }

    std::vector<std::uint8_t> to_network;
    std::deque<std::uint8_t> to_door;
    // Declared after both containers because members are built in order and the constructor
    // already writes the offers into to_network.
    TelnetProtocol telnet{to_network, to_door};
};

TEST_F(TelnetProtocolTest, OffersEchoAndSuppressGoAheadAtOnce)
{
    EXPECT_EQ(std::string(to_network.begin(), to_network.end()), DOOR_OFFERS);
}

struct InputCase {
    const char* name;
    std::string from_client;
    std::string to_door;
};

class ClientInput : public TelnetProtocolTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(ClientInput, ReachesTheDoorAsDataOnly)
{
    client_sends(GetParam().from_client);
    EXPECT_EQ(door_got(), GetParam().to_door);
}

// NULs are appended as characters because a literal converted to std::string stops at the first
// one. "1\xff" and "2" are separate literals, or the hex escape would swallow the 2. CR NUL and CR
// LF each count as one Enter and leave a bare CR, while an LF or NUL with no CR before it is data.
INSTANTIATE_TEST_SUITE_P(
    Telnet, ClientInput,
    ::testing::Values(
        InputCase{"Plain", "Hello", "Hello"},
        InputCase{"NegotiationBetweenKeys",
                  std::string("a") + IAC + DO + ECHO_OPTION + "b" + IAC + WILL + NAWS_OPTION + "c",
                  "abc"},
        InputCase{"Subnegotiation",
                  std::string("x") + IAC + SB + NAWS_OPTION + '\0' + 'P' + '\0' + '\x19' + IAC +
                      SE + "y",
                  "xy"},
        InputCase{"CommandWithoutOption", std::string("q") + IAC + AYT + "r", "qr"},
        InputCase{"EscapedIac", std::string("1") + IAC + IAC + "2", "1\xff" "2"},
        InputCase{"CarriageReturnNul", std::string("ok\r") + '\0', "ok\r"},
        InputCase{"CarriageReturnLineFeed", "ok\r\n", "ok\r"},
        InputCase{"TwoEntersInARow", std::string("\r\n\r") + '\0', "\r\r"},
        InputCase{"LoneLineFeedAndNulPass", std::string("\n") + '\0', std::string("\n") + '\0'},
        InputCase{"CarriageReturnThenCarriageReturnLineFeed", "\r\r\n", "\r\r"},
        InputCase{"HighBytesPass", "\x80\xb3\xfe", "\x80\xb3\xfe"}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST_F(TelnetProtocolTest, EnterSplitBetweenTwoReadsIsStillOneEnter)
{
    client_sends("line\r");
    // The CR was already delivered by the first read, so the NUL that starts this one must be
    // dropped from memory of that CR. The LF alone in the third read is dropped the same way.
    client_sends(std::string(1, '\0') + "next\r");
    client_sends("\n");
    EXPECT_EQ(door_got(), "line\rnext\r");
}

TEST_F(TelnetProtocolTest, NegotiationSplitBetweenReadsNeverReachesTheDoor)
{
    client_sends(std::string("a") + IAC);
    client_sends(std::string(1, DO));
    client_sends(std::string(1, TTYPE_OPTION) + "b");
    EXPECT_EQ(door_got(), "ab");
}

TEST_F(TelnetProtocolTest, OptionsTheDoorDoesNotKnowAreRefused)
{
    // A refusal mirrors the request: DO is answered with WONT and WILL with DONT, for the same
    // option.
    client_sends(std::string() + IAC + DO + TTYPE_OPTION + IAC + WILL + NAWS_OPTION);
    EXPECT_EQ(answers(), std::string() + IAC + WONT + TTYPE_OPTION + IAC + DONT + NAWS_OPTION);
}

TEST_F(TelnetProtocolTest, AcceptedOffersAreNotAnsweredAgain)
{
    // These DOs accept the WILLs sent at the start. Answering an acceptance could set both ends
    // acknowledging each other without end.
    client_sends(std::string() + IAC + DO + ECHO_OPTION + IAC + DO + SGA_OPTION);
    EXPECT_EQ(answers(), "");
}

TEST_F(TelnetProtocolTest, TheClientsSuppressGoAheadIsWelcomeAndItsEchoIsNot)
{
    // The door has offered to do the echoing itself, so the client's offer to echo is turned down.
    client_sends(std::string() + IAC + WILL + SGA_OPTION + IAC + WILL + ECHO_OPTION);
    EXPECT_EQ(answers(), std::string() + IAC + DO + SGA_OPTION + IAC + DONT + ECHO_OPTION);
}

TEST_F(TelnetProtocolTest, DataByte255GoesOutDoubledAndEveryOtherByteAsItIs)
{
    // Only 0xFF is doubled. CR LF gets no NUL put into it, and 0xFE passes singly although it is a
    // command code after an IAC.
    std::string door_output = std::string("A\xff\r\n\x1b[0m") + '\0' + "\xfe";
    for (char byte : door_output)
        telnet.send(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(answers(), std::string("A\xff\xff\r\n\x1b[0m") + '\0' + "\xfe");
}

}  // namespace
