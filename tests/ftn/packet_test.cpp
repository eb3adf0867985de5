// Table tests of the packet writer and reader: packets written and read
// back, the header bytes a tosser checks, the packet crashwrite made, and
// cut or malformed packets.
#include <gtest/gtest.h>

#include "ftn/packet_reader.h"
#include "ftn/packet_writer.h"
#include "tests/support/temp_directory.h"

namespace {

// A point's packet to its boss with two messages.
Packet point_packet()
{
    Packet packet;
    // The month counts from 0, so 11 is December and agrees with the "22 Dec 26" of the messages.
    packet.header = {{21, 1, 100, 1}, {21, 1, 100, 0}, "SECRET", {2026, 11, 22, 7, 37, 5}};
    PackedMessage message;
    // A packed message carries net and node only; zone and point come from the packet header.
    message.origin_node = message.destination_node = 100;
    message.origin_net = message.destination_net = 1;
    message.date_time = "22 Dec 26  07:36:41";
    message.to = "IBBS1LINE";
    message.from = "Somebody";
    message.subject = "InterBBS Oneliner";
    message.text = "AREA:FSX_DAT\rOneliner: one\r";
    packet.messages = {message, message};
    // The copies differ in their text alone, so a reader that returned the same message twice
    // would be noticed.
    packet.messages[1].text = "AREA:FSX_DAT\rOneliner: two\r";
    return packet;
}

std::uint16_t word_at(const std::string& bytes, std::size_t offset)
{
    // Words are stored low byte first: 2026 is 07EAh, stored as EA 07. The casts to an unsigned
    // byte matter where char is signed, as EAh would otherwise be widened to a negative number and
    // set the high bits. The offset must leave room for two bytes.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                      static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
}

void expect_same_message(const PackedMessage& read, const PackedMessage& written)
{
    EXPECT_EQ(read.origin_node, written.origin_node);
    EXPECT_EQ(read.destination_node, written.destination_node);
    EXPECT_EQ(read.origin_net, written.origin_net);
    EXPECT_EQ(read.destination_net, written.destination_net);
    EXPECT_EQ(read.date_time, written.date_time);
    EXPECT_EQ(read.to, written.to);
    EXPECT_EQ(read.from, written.from);
    EXPECT_EQ(read.subject, written.subject);
    EXPECT_EQ(read.text, written.text);
}

TEST(Packet, WrittenAndReadBack)
{
    const Packet packet = point_packet();
    const PacketReading reading = read_packet(write_packet(packet));
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.packet.header.origin, packet.header.origin);
    EXPECT_EQ(reading.packet.header.destination, packet.header.destination);
    EXPECT_EQ(reading.packet.header.password, "SECRET");
    EXPECT_EQ(reading.packet.header.time.month, 11);
    // ASSERT and not EXPECT, because the lines after it index the messages.
    ASSERT_EQ(reading.packet.messages.size(), 2u);
    expect_same_message(reading.packet.messages[0], packet.messages[0]);
    expect_same_message(reading.packet.messages[1], packet.messages[1]);

    Packet empty;
    empty.header = packet.header;
    const std::string empty_bytes = write_packet(empty);
    // A packet without messages is the header and the two-byte end mark, and reading it is no
    // error.
    EXPECT_EQ(empty_bytes.size(), PACKET_HEADER_SIZE + 2);
    EXPECT_EQ(read_packet(empty_bytes).error, "");
}

TEST(Packet, HeaderHasTheFieldsATosserChecks)
{
    const std::string bytes = write_packet(point_packet());
    struct Field {
        std::size_t offset;
        std::uint16_t value;
        const char* name;
    };
    // Read from the raw bytes, since a round trip would not show a mistake that writer and reader
    // share. The zones stand in two places and must agree. capValid is capWord with its bytes
    // swapped, 0001h against 0100h, and auxNet is 0 because origNet holds the real net.
    const Field fields[] = {
        {0x00, 100, "origNode"},   {0x02, 100, "destNode"}, {0x04, 2026, "year"},     {0x06, 11, "month 0-11"},
        {0x12, 2, "packet type"},  {0x14, 1, "origNet"},    {0x16, 1, "destNet"},     {0x22, 21, "qOrigZone"},
        {0x24, 21, "qDestZone"},   {0x26, 0, "auxNet"},     {0x28, 0x0100, "capValid"}, {0x2C, 0x0001, "capWord"},
        {0x2E, 21, "origZone"},    {0x30, 21, "destZone"},  {0x32, 1, "origPoint"},   {0x34, 0, "destPoint"},
    };
    for (const Field& field : fields) {
        EXPECT_EQ(word_at(bytes, field.offset), field.value) << field.name;
    }
    // The six letters are filled up with NULs to the eight bytes of the field. The length is given
    // because a string made from the bare literal would end at the first NUL.
    EXPECT_EQ(bytes.substr(0x1A, 8), std::string("SECRET\0\0", 8));
    EXPECT_EQ(bytes.substr(bytes.size() - 3), std::string("\0\0\0", 3));  // text NUL, end mark
}

TEST(Packet, WriterCutsFieldsToTheLimitsATosserKeeps)
{
    Packet packet = point_packet();
    packet.header.password = "MUCHTOOLONG";
    packet.messages.resize(1);
    // To is well over its limit, while From with 36 and Subject with 72 characters are one over
    // theirs, so a limit that is off by one shows.
    packet.messages[0].to = std::string(40, 't');
    packet.messages[0].from = std::string(36, 'f');
    packet.messages[0].subject = std::string(72, 's');
    const PacketReading reading = read_packet(write_packet(packet));
    ASSERT_EQ(reading.error, "");
    EXPECT_EQ(reading.packet.header.password, "MUCHTOOL");
    EXPECT_EQ(reading.packet.messages[0].to.size(), 35u);
    EXPECT_EQ(reading.packet.messages[0].from.size(), 35u);
    EXPECT_EQ(reading.packet.messages[0].subject.size(), 71u);
}

TEST(Packet, ReadsThePacketCrashwriteMade)
{
    const std::string bytes = read_file(std::string(FTN_FIXTURES) + "/crashwrite.pkt");
    const PacketReading reading = read_packet(bytes);
    EXPECT_EQ(reading.error, "");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(reading.packet.header.origin, (FtnAddress{21, 1, 101, 0}));
    ASSERT_EQ(reading.packet.messages.size(), 1u);
    const PackedMessage& message = reading.packet.messages[0];
    EXPECT_EQ(message.to, "IBBS1LINE");
    EXPECT_EQ(message.from, "Somebody");
    EXPECT_EQ(message.subject, "InterBBS Oneliner");
    EXPECT_EQ(message.date_time, "22 Dec 26  09:14:50");
    EXPECT_TRUE(message.text.starts_with("AREA:FSX_DAT\r\x01MSGID: 21:1/101.0 2a3f8a00\r"));
    EXPECT_NE(message.text.find("Oneliner: |12Hello |07from |14B\r"), std::string::npos);
}

TEST(Packet, EveryCutShortPacketIsAnErrorWithOnlyWholeMessages)
{
    const std::string bytes = write_packet(point_packet());
    // The NUL after the first text ends the first message, so the byte after it is where the
    // second begins.
    const std::size_t second_message = bytes.find('\0', bytes.find("Oneliner: one")) + 1;
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const PacketReading reading = read_packet(std::string_view(bytes).substr(0, length));
        EXPECT_NE(reading.error, "") << "cut at " << length;
        // Below second_message even the first message lacks its NUL, so none is whole. From there
        // on the first counts, and with only the end mark missing or halved, at size - 2 and size
        // - 1, both do. Those last two cuts are still errors: the end mark is required.
        EXPECT_EQ(reading.packet.messages.size(), length < second_message ? 0u : length < bytes.size() - 2 ? 1u : 2u)
            << "cut at " << length;
    }
}

TEST(Packet, MalformedPacketsAreErrors)
{
    const std::string good = write_packet(point_packet());
    struct Case {
        const char* fault;
        std::size_t offset;
        std::string bytes;
        std::size_t messages;  // read whole before the fault
    };
    // Before the To field a message has seven words, its type, two nodes, two nets, attributes and
    // cost, which make 14 bytes, and then the date field.
    const std::size_t to_offset = PACKET_HEADER_SIZE + 14 + PACKET_DATE_TIME_SIZE;
    const std::size_t second = good.find('\0', good.find("Oneliner: one")) + 1;
    // The two-byte strings are given their length because they contain a NUL. In the third case
    // the fault lies in the second message, so the first must still be returned.
    const Case cases[] = {
        {"packet type 3", 0x12, std::string("\x03\x00", 2), 0},
        {"message type 3", PACKET_HEADER_SIZE, std::string("\x03\x00", 2), 0},
        {"second message type 1", second, std::string("\x01\x00", 2), 1},
        {"To of 36 characters", to_offset, std::string(36, 't'), 0},
    };
    for (const Case& test : cases) {
        std::string bytes = good;
        if (test.bytes.size() == 36) {
            // The 10 bytes replaced are "IBBS1LINE" and its NUL. The new name brings its own NUL,
            // so the packet grows by 27 bytes and the fields after it stay intact, leaving the
            // length of To as the only fault. The other cases overwrite bytes in place.
            bytes.replace(test.offset, 10, test.bytes + '\0');
        } else {
            bytes.replace(test.offset, test.bytes.size(), test.bytes);
        }
        const PacketReading reading = read_packet(bytes);
        EXPECT_NE(reading.error, "") << test.fault;
        EXPECT_EQ(reading.packet.messages.size(), test.messages) << test.fault;
    }
}

TEST(Packet, HeaderFormsOfOlderWriters)
{
    std::string bytes = write_packet(point_packet());
    // capValid not the swapped copy: a plain type 2, so no points.
    std::string plain = bytes;
    // The bytes 01 00 read as 0001h, the same as capWord and not its swapped copy. The point 1
    // still stands at 32h but must be ignored, so the origin ends in .0.
    plain[0x28] = 0x01;
    plain[0x29] = 0x00;
    PacketReading reading = read_packet(plain);
    EXPECT_EQ(reading.packet.header.origin, (FtnAddress{21, 1, 100, 0}));
    // The older point form: origNet FFFFh, the real net in auxNet.
    std::string older = bytes;
    older[0x14] = older[0x15] = '\xff';
    // One byte is enough, as the high byte of auxNet is already 0. capValid is untouched in this
    // copy, so the point is still read and the origin is 21:1/100.1 again.
    older[0x26] = 0x01;
    reading = read_packet(older);
    EXPECT_EQ(reading.packet.header.origin, (FtnAddress{21, 1, 100, 1}));
}

}  // namespace
