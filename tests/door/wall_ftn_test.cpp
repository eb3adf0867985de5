// The add-line dialogue with the shared wall on: one packet per dialogue
// that accepted lines, a toss directory that cannot be written (the lines
// stay on the walls, a note in ERROR.LOG, the queue), and the feature off
// leaving nothing new beside the walls.
#include <gtest/gtest.h>

#include <filesystem>

#include "door/main_flow.h"
#include "door/wall.h"
#include "ftn/echomail_text.h"
#include "ftn/ftn_settings.h"
#include "ftn/packet_reader.h"
#include "tests/door/door_test_support.h"

namespace {

// Runs the add-line dialogue with keys typed ahead while the shared wall is on, then reads the
// packets in the toss directory back and compares them with the local walls, the log and the queue
// file. SetUp points the global paths, caller name and settings at a temporary node; TearDown
// clears them because the base class resets only the door's own globals. Keys must follow the
// dialogue's order: the text with Enter, the answer to "Okay?", then the answer to "Another?".
class SharedWall : public door_test::DoorTest {
protected:
    void SetUp() override
    {
        DoorTest::SetUp();
        // The walls and the log start empty but present, since the dialogue ends with a run-time
        // error when a wall is missing. The last-line files are left for the dialogue to create.
        for (const char* name : {"WALL.ANS", "WALL.ASC", "WALL.LOG"}) {
            make_node_file(name, "");
        }
        wall_paths = {"", "WALL.LOG", "WALL.ANS", "WALL.ASC", "LAST.ANS", "LAST.ASC", "OLD.ANS", "OLD.ASC", {}, 0};
        caller_full_name = "JOHN DOE";
        std::filesystem::create_directory(directory.file_path("toss"));
        ftn_settings.enabled = true;
        ftn_settings.area = "FSX_DAT";
        ftn_settings.address = {21, 1, 100, 1};
        ftn_settings.uplink = {21, 1, 100, 0};
        ftn_settings.toss_directory = directory.file_path("toss");
        ftn_settings.outbound = directory.file_path("outbound");
        ftn_settings.source = "Board a";
    }
    void TearDown() override
    {
        stop_local_door();
        ftn_settings = {};
        wall_paths = {};
        caller_full_name.clear();
        DoorTest::TearDown();
    }

    void add_with_keys(std::string_view keys)
    {
        // A test may hold several dialogues; the later ones go on with the console already
        // running.
        if (!console_started) {
            start_local_door();
        }
        console_push_keys(keys);
        add_lines();
    }

    // The Oneliner lines of every packet in the toss directory, packet by packet.
    std::vector<std::vector<std::string>> packets_sent()
    {
        // Directory order is unspecified, so packets have no fixed order here. Within one packet
        // the messages keep theirs.
        std::vector<std::vector<std::string>> packets;
        for (const auto& entry : std::filesystem::directory_iterator(directory.file_path("toss"))) {
            EXPECT_EQ(entry.path().extension(), ".pkt");
            const PacketReading reading = read_packet(read_file(entry.path()));
            EXPECT_EQ(reading.error, "");
            std::vector<std::string> oneliners;
            for (const PackedMessage& message : reading.packet.messages) {
                EXPECT_EQ(message.from, "JOHN DOE");
                EXPECT_EQ(read_echomail_text(message.text).body_lines.front(), "Author: JOHN DOE");
                oneliners.push_back(read_echomail_text(message.text).body_lines.back());
            }
            packets.push_back(oneliners);
        }
        return packets;
    }
};

TEST_F(SharedWall, OnePacketForTheLinesOfADialogueAndNoneForAnAbort)
{
    // The first Y accepts the line, the second asks for another, and the closing Y and N accept
    // "second" and end the dialogue.
    add_with_keys("`9Hello `4from A\rYYsecond\rYN");
    add_with_keys("never mind\rA");
    // The accent codes travel as pipe codes with two digits: "`9" becomes "|09" and "`4" becomes
    // "|04". The aborted dialogue adds no packet.
    EXPECT_EQ(packets_sent(), (std::vector<std::vector<std::string>>{
                                  {"Oneliner: |09Hello |04from A", "Oneliner: second"}}));
    EXPECT_EQ(node_file("WALL.ASC"), "Hello from A\r\nsecond\r\n");
}

TEST_F(SharedWall, FtnauthorNamesEveryLineInsteadOfTheCaller)
{
    ftn_settings.author = "The Wall";
    add_with_keys("anonymous\rYN");
    const std::filesystem::directory_iterator toss(directory.file_path("toss"));
    // The count comes first because the loop below would pass without checking anything in an
    // empty directory. This iterator can be walked only once, so the loop opens a new one.
    EXPECT_EQ(std::distance(begin(toss), end(toss)), 1);
    for (const auto& entry : std::filesystem::directory_iterator(directory.file_path("toss"))) {
        const PackedMessage message = read_packet(read_file(entry.path())).packet.messages.at(0);
        EXPECT_EQ(message.from, "The Wall");
        EXPECT_EQ(read_echomail_text(message.text).body_lines.front(), "Author: The Wall");
    }
    EXPECT_EQ(node_file("WALL.LOG"), "JOHN DOE : anonymous\r\n");  // the local log keeps the caller
}

TEST_F(SharedWall, ADialogueThatNeverEndsNormallyStillSendsItsLines)
{
    // The caller accepts a line and is gone before he answers again.
    EXPECT_ANY_THROW(add_with_keys("kept\rY"));
    // After the Y no key is left, so the fixture's wait hook throws once its dry-wait limit is
    // passed. The packet must be there although add_lines never returned.
    EXPECT_EQ(packets_sent(), (std::vector<std::vector<std::string>>{{"Oneliner: kept"}}));
}

TEST_F(SharedWall, ATossDirectoryThatCannotBeWrittenLosesNoLine)
{
    // This removes only an empty directory, which it still is before the first dialogue.
    std::filesystem::remove(directory.file_path("toss"));
    add_with_keys("first\rYN");
    EXPECT_EQ(node_file("WALL.ASC"), "first\r\n");
    const std::string note = node_file("ERROR.LOG");
    EXPECT_NE(note.find("InterBBS packet not written: "), std::string::npos) << note;
    EXPECT_NE(note.find("1 line(s) wait in "), std::string::npos) << note;
    // A queue entry ends with the author and the text, each after a tab, and a line feed.
    EXPECT_NE(node_file("RUXFTN.QUE").find("\tJOHN DOE\tfirst\n"), std::string::npos);

    // Once the directory is back, the next dialogue sends the waiting line ahead of its own in a
    // single packet, and the queue reads empty. The walls had "first" from the start, so it is not
    // added twice.
    std::filesystem::create_directory(directory.file_path("toss"));
    add_with_keys("second\rYN");
    EXPECT_EQ(packets_sent(), (std::vector<std::vector<std::string>>{{"Oneliner: first", "Oneliner: second"}}));
    EXPECT_EQ(node_file("RUXFTN.QUE"), "");
    EXPECT_EQ(node_file("WALL.ASC"), "first\r\nsecond\r\n");
}

TEST_F(SharedWall, FeatureOffLeavesNothingNew)
{
    // Replaces the settings made in SetUp with their defaults before the dialogue runs.
    ftn_settings = {};
    add_with_keys("plain\rYN");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Sorting gives the listing a fixed order; capitals sort before small letters, so "toss" comes
    // last.
    std::sort(names.begin(), names.end());
    // The "toss" directory comes from SetUp. An ERROR.LOG, a queue file or an outbound directory
    // would show up here as an extra name.
    EXPECT_EQ(names, (std::vector<std::string>{"LAST.ANS", "LAST.ASC", "WALL.ANS", "WALL.ASC", "WALL.LOG", "toss"}));
}

}  // namespace
