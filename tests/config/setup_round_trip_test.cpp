// The door reads exactly what the setup program wrote: a node configured with
// ruxsetup's questions, then read by the door's control-file reader.
#include "config_fixture.h"

#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include "comm/comm.h"
#include "config/configuration.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"
#include "platform/console/window_kit.h"
#include "ftn/ftn_settings.h"
#include "setup/key_rules.h"
#include "setup/node_config.h"
#include "setup/node_pages.h"

namespace {

class SetupRoundTrip : public ConfigTest {
protected:
    // Answers the node questions in order, then runs configure_node.
    void configure(std::string_view keys)
    {
        window_kit_init();
        console_push_keys(keys);
        configure_node();
    }
};

TEST_F(SetupRoundTrip, EveryAnswerReachesTheDoor)
{
    configure("3\r"            // node
              "Jane Q\r"       // sysop first name, with a blank
              "Doe\r"
              "My Own BBS\r"
              "doorsys\r"      // BBS type in lower case
              "2\r"            // com port
              "n"              // FOSSIL
              "Y"              // XFOSSIL
              "38400\r"        // locked rate
              "PORT3 03E8 15\r"
              "y"              // COLOR1
              "y"              // MONO
              "/dev/ttyUSB0\r" // caller's line
              "n"              // TELNET
              "y"              // the Linux page
              "45\r"           // MAXTIME
              "/dev/ttyS5\r"   // DEVICE2
              "\r\r"           // DEVICE3, DEVICE4
              "off\r"          // UTF8
              "120\r"          // STALLTIME
              "5\r"            // MAXLINES
              "500 20\r"       // ROTATE
              "/srv/www/wall.html\r"
              "FSX_DAT\r21:1/100.1\r21:1/100\rSECRET\rinbound\routbound\rThe Board\r"
              "\r"            // FTNAUTHOR
              "on\r");        // FTNSHOWAUTHOR
    ASSERT_TRUE(std::filesystem::exists("rux3.ctl"));
    command_line({"/M3"});
    read_configuration("RUX.CTL");

    EXPECT_EQ(door.sysop_first_name, "Jane Q");
    EXPECT_EQ(door.sysop_last_name, "Doe");
    EXPECT_EQ(door.bbs_name, "My Own BBS");
    EXPECT_EQ(door.bbs_type, 11);
    EXPECT_EQ(door.port_number, 2);
    EXPECT_TRUE(door.use_fossil);
    EXPECT_TRUE(comm.xfossil);
    EXPECT_EQ(door.locked_baud, 38400u);
    EXPECT_EQ(door.port_table[2].base, 0x3E8);
    EXPECT_EQ(door.port_table[2].irq, 15);
    EXPECT_TRUE(door.dorinfo_color1);
    EXPECT_FALSE(door.local_colour);
    EXPECT_EQ(comm.devices[0], "/dev/ttyUSB0");
    EXPECT_EQ(comm.telnet, false);
    EXPECT_EQ(door.max_time, 45);
    EXPECT_EQ(comm.devices[1], "/dev/ttyS5");
    EXPECT_EQ(door.utf8_choice, UTF8_OFF);
    EXPECT_EQ(comm.stall_seconds, 120u);
    EXPECT_EQ(door.lines_per_visit, 5);
    EXPECT_EQ(door.rotate_over_lines, 500U);
    EXPECT_EQ(door.rotate_keep_lines, 20U);
    EXPECT_EQ(door.html_wall, "/srv/www/wall.html");
    EXPECT_TRUE(ftn_settings.enabled);
    EXPECT_EQ(ftn_settings.area, "FSX_DAT");
    EXPECT_EQ(format_ftn_address(ftn_settings.uplink), "21:1/100");
    EXPECT_EQ(ftn_settings.source, "The Board");
    EXPECT_TRUE(ftn_settings.show_author);
}

TEST_F(SetupRoundTrip, EmptyAnswersLeaveTheDoorsDefaults)
{
    configure("\r\r\r\rlocal\r\rnn\r\rnn\r\r\r");
    command_line({});
    read_configuration("RUX.CTL");

    EXPECT_EQ(door.bbs_type, 1);
    EXPECT_EQ(door.port_number, 0);
    EXPECT_FALSE(door.use_fossil);
    EXPECT_EQ(door.locked_baud, 0u);
    EXPECT_EQ(door.port_table, BUILT_IN_PORT_TABLE);
    EXPECT_TRUE(door.local_colour);
    EXPECT_EQ(comm.devices[0], "");
    EXPECT_EQ(comm.telnet, std::nullopt);
}

// Enter at a new node's BBS type writes no BBSTYPE line, which the door
// reads as a local node, rather than "BBSTYPE " with nothing after it.
TEST_F(SetupRoundTrip, EnterAtANewNodesBbsTypeLeavesItLocal)
{
    configure("\r\r\r\r\r\rnn\r\rnn\r\r\r");
    command_line({});
    read_configuration("RUX.CTL");
    EXPECT_EQ(door.bbs_type, 1);
    EXPECT_EQ(screen_text().find("ERROR:"), std::string::npos);
}

// Every key the door reads is one the setup program knows the values of,
// and every key but the classic ones it never asked is on one of its pages.
TEST(SetupKeys, EveryKeyTheDoorReadsIsAsked)
{
    const std::set<std::string_view> never_asked = {"STATUS", "STATFORE", "STATBACK", "COLOR",
                                                    "PAUSECODE"};
    std::set<std::string_view> asked;
    for (const NodeQuestion& question : NAME_QUESTIONS)
        asked.insert(question.key);
    for (const NodePage& page : NODE_PAGES)
        asked.insert(page.question.key);
    for (const LinuxKey& key : LINUX_KEYS)
        asked.insert(key.key);
    for (std::string_view key : control_file_keys()) {
        SCOPED_TRACE(key);
        const KeyRule* rule = find_key_rule(key);
        ASSERT_NE(rule, nullptr);
        bool port_line = rule->kind == ValueKind::PORT_ENTRY;
        EXPECT_TRUE(asked.contains(key) || never_asked.contains(key) || port_line);
    }
}

}  // namespace
