// The door's packets on real files: what one packet holds, its name and
// temporary name, a toss directory that cannot be written, the queue, and a
// door's packet taken in by the other board's import.
#include <gtest/gtest.h>

#include <filesystem>

#include "ftn/echomail_text.h"
#include "ftn/packet_reader.h"
#include "tests/ftn/ftn_fixture.h"

namespace {

using namespace ftn_test;

// The names in a directory.
std::vector<std::string> names_in(const std::string& directory)
{
    // The iteration order of a directory is unspecified, so a test may index the result only when
    // it expects a single name. A directory that does not exist makes the iterator throw.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Each test gets a freshly built FtnBoard with its own temporary directory, so the toss directory
// starts empty and the packets counted at the end are that test's own.
class FtnExport : public FtnBoard {};

TEST_F(FtnExport, OnePacketOfOneMessagePerLineUnderAPacketName)
{
    settings.password = "SECRET";
    // The second line is a colour code and 130 letters, too long for one Oneliner, so that the
    // split into several body lines can be checked further down.
    const std::vector<OutgoingLine> lines =
        outgoing_lines("JOHN DOE", {"`9Hello `4from B", "`@" + std::string(130, 'x')}, state.serial);
    ASSERT_EQ(write_toss_packet(settings, lines, state.serial), "");

    const std::vector<std::string> names = names_in(settings.toss_directory);
    ASSERT_EQ(names.size(), 1u);
    // Eight characters and ".pkt" make twelve. The search below finds the first character that is
    // not a lower-case hex digit at index 8, the dot, so all eight before it are such digits.
    EXPECT_EQ(names[0].size(), 12u);
    EXPECT_TRUE(names[0].ends_with(".pkt")) << names[0];
    EXPECT_EQ(names[0].find_first_not_of("0123456789abcdef"), 8u) << names[0];

    const PacketReading reading = read_packet(read_file(settings.toss_directory + "/" + names[0]));
    ASSERT_EQ(reading.error, "");
    // The packet goes from the wall point, settings.address, to the board itself, settings.uplink,
    // which differs in the point number only.
    EXPECT_EQ(reading.packet.header.origin, (FtnAddress{21, 1, 101, 1}));
    EXPECT_EQ(reading.packet.header.destination, (FtnAddress{21, 1, 101, 0}));
    EXPECT_EQ(reading.packet.header.password, "SECRET");
    ASSERT_EQ(reading.packet.messages.size(), 2u);
    // Collected in the loop and compared after it: two lines of one dialogue must not share a
    // MSGID.
    std::vector<std::string> msgids;
    for (const PackedMessage& message : reading.packet.messages) {
        EXPECT_EQ(message.to, "IBBS1LINE");
        EXPECT_EQ(message.from, "JOHN DOE");
        EXPECT_EQ(message.subject, "InterBBS Oneliner");
        EXPECT_EQ(message.attribute, 0);
        EXPECT_EQ(message.origin_net, 1);
        EXPECT_EQ(message.origin_node, 101);
        EXPECT_EQ(message.text.find("SEEN-BY"), std::string::npos);
        EXPECT_EQ(message.text.find("PATH"), std::string::npos);
        const IncomingEchomail echomail = read_echomail_text(message.text);
        EXPECT_EQ(echomail.area, "FSX_DAT");
        EXPECT_EQ(echomail.origin_address, settings.address);
        EXPECT_EQ(echomail.msgid_address, settings.address);
        msgids.push_back(echomail.msgid);
    }
    EXPECT_NE(msgids[0], msgids[1]);
    // The wall's codes become pipe codes with two decimal digits: `9 turns into |09 and `4 into
    // |04.
    EXPECT_EQ(read_echomail_text(reading.packet.messages[0].text).body_lines,
              (std::vector<std::string>{"Author: JOHN DOE", "Source: Board b", "Oneliner: |09Hello |04from B"}));
    // 130 characters and a code: three Oneliners of at most 60, each coloured.
    EXPECT_EQ(read_echomail_text(reading.packet.messages[1].text).body_lines,
              (std::vector<std::string>{"Author: JOHN DOE", "Source: Board b", "Oneliner: |12" + std::string(57, 'x'),
                                        "Oneliner: |12" + std::string(57, 'x'), "Oneliner: |12" + std::string(16, 'x')}));
}

TEST_F(FtnExport, ADirectoryThatCannotBeWrittenLeavesNothingAndLinesWaitInTheQueue)
{
    // Kept to bring back the working toss directory for the second half of the test.
    const FtnSettings good = settings;
    settings.toss_directory = directory.file_path("no such directory");
    // The lambda reads settings through this when it is called, not when it is made. The same
    // sender therefore fails now and succeeds once settings is put back. An empty error text from
    // write_toss_packet counts as sent.
    auto send = [this](const std::vector<OutgoingLine>& lines) {
        return write_toss_packet(settings, lines, state.serial).empty();
    };
    const std::vector<OutgoingLine> first = outgoing_lines("A B", {"first", "second"}, state.serial);
    // The result is true although the sender failed, because the lines were kept in the queue.
    EXPECT_TRUE(send_with_queue(state.queue, first, send));
    const std::vector<OutgoingLine> waiting = read_queue_text(read_file(state.queue));
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[1].serial, first[1].serial);
    EXPECT_EQ(waiting[1].pipe_text, "second");

    // From here the toss directory exists again. The next send hands over the two waiting lines
    // first and the new one last, three in all.
    settings = good;
    std::vector<OutgoingLine> sent;
    EXPECT_TRUE(send_with_queue(state.queue, outgoing_lines("A B", {"third"}, state.serial),
                                [&](const std::vector<OutgoingLine>& lines) {
                                    sent = lines;
                                    return send(lines);
                                }));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].serial, first[0].serial);  // the same MSGID as it was given
    EXPECT_EQ(sent[2].pipe_text, "third");
    // A successful send empties the queue, so these lines are not sent again, and all three share
    // one packet.
    EXPECT_EQ(read_file(state.queue), "");
    EXPECT_EQ(names_in(settings.toss_directory).size(), 1u);
}

TEST(OutgoingQueue, AnEntryCutShortIsDropped)
{
    // The serials are written as hex text in the queue; the cut entry appended below has a serial
    // and an author but neither a text nor a line end.
    const std::vector<OutgoingLine> lines = {{0x2a288900, "A B", "|12one"}, {0x2a288901, "C D", "two"}};
    std::string text = queue_text(lines);
    const std::vector<OutgoingLine> back = read_queue_text(text + "2a288902\tE F");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].serial, 0x2a288900u);
    EXPECT_EQ(back[0].author, "A B");
    EXPECT_EQ(back[0].pipe_text, "|12one");
    // A whole entry with its line end is dropped too when its serial is not a hex number.
    EXPECT_EQ(read_queue_text("zz\tA\tB\n").size(), 0u);
}

TEST_F(FtnExport, PaddedAuthorGoesTrimmedAndACodedBoardNameIsPlainInTheOriginLine)
{
    // The name keeps its colour codes in the Source line and loses them in the origin line. The
    // "\r" at both ends of the searched text makes sure that the origin line holds nothing else.
    settings.source = "|12The |14Board";
    const PackedMessage message = outgoing_message(settings, outgoing_lines("JOEY ", {"hi"}, state.serial).at(0));
    EXPECT_EQ(message.from, "JOEY");
    EXPECT_EQ(read_echomail_text(message.text).body_lines,
              (std::vector<std::string>{"Author: JOEY", "Source: |12The |14Board", "Oneliner: hi"}));
    EXPECT_NE(message.text.find("\r * Origin: The Board (21:1/101.1)\r"), std::string::npos) << message.text;
}

TEST_F(FtnExport, SerialsGrowAndPacketNamesAreNeverReused)
{
    // The same state.serial goes into every call of this test, for the lines and for the packets,
    // so the numbering carries on from one call to the next.
    const std::vector<OutgoingLine> lines = outgoing_lines("A B", {"1", "2", "3"}, state.serial);
    EXPECT_LT(lines[0].serial, lines[1].serial);
    EXPECT_LT(lines[1].serial, lines[2].serial);
    // The same lines are written three times without a pause. A name used twice would leave fewer
    // than three files.
    for (int packet = 0; packet < 3; ++packet) {
        ASSERT_EQ(write_toss_packet(settings, lines, state.serial), "");
    }
    EXPECT_EQ(names_in(settings.toss_directory).size(), 3u);
}

TEST_F(FtnExport, ADoorsPacketIsTakenInByTheOtherBoardButNotByItsOwn)
{
    const std::vector<OutgoingLine> lines = outgoing_lines("JOHN DOE", {"`9Hello `4from B"}, state.serial);
    ASSERT_EQ(write_toss_packet(settings, lines, state.serial), "");
    const std::string packet = read_file(settings.toss_directory + "/" + names_in(settings.toss_directory)[0]);

    // Back at board b's own wall (by another route): nothing.
    write_file(outbound_path("2a28a100.pkt"), packet);
    write_flow_file("flo", "^" + outbound_path("2a28a100.pkt") + "\n");
    // The import succeeds and adds nothing: the line's origin, 21:1/101.1, is this board's own
    // address.
    EXPECT_TRUE(import()) << errors;
    EXPECT_EQ(wall("WALL.ASC"), "old\r\n");

    // At board a's wall, 21:1/100.1.
    settings.address = {21, 1, 100, 1};
    // The directory is named after net and node in hex, 0x0001 and 0x0064, which is 1 and 100. The
    // fixture made only the one for node 101, and write_flow_file writes only there, so both are
    // done by hand here.
    std::filesystem::create_directories(outbound_path("00010064.pnt"));
    write_file(outbound_path("2a28a200.pkt"), packet);
    write_file(outbound_path("00010064.pnt/00000001.flo"), "^" + outbound_path("2a28a200.pkt") + "\n");
    EXPECT_TRUE(import()) << errors;
    EXPECT_EQ(wall("WALL.ASC"), "old\r\nHello from B\r\n");
    // The colours survive the whole way: `9 left as |09 and arrives as 1;34, bright blue; `4 left
    // as |04 and arrives as 0;31, red. The log below names the board next to the author.
    EXPECT_EQ(wall("WALL.ANS"), "\x1b[1;32mold\r\n\x1b[1;34mHello \x1b[0;31mfrom B\r\n");
    EXPECT_EQ(wall("WALL.LOG"), "X Y : old\r\nJOHN DOE (Board b) : Hello from B\r\n");
}

}  // namespace
