// The door reads exactly what the setup program wrote: a node configured with
// ruxsetup's questions, then read by the door's control-file reader.
#include "config_fixture.h"

#include <filesystem>

#include "comm/comm.h"
#include "config/configuration.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"
#include "platform/console/window_kit.h"
#include "setup/node_config.h"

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
              "n");            // TELNET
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
}

TEST_F(SetupRoundTrip, EmptyAnswersLeaveTheDoorsDefaults)
{
    configure("\r\r\r\rlocal\r\rnn\r\rnn\r\r");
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

TEST_F(SetupRoundTrip, EmptyBbsTypeAnswerStopsTheDoor)
{
    // Enter alone at the BBS type writes "BBSTYPE " with nothing after it.
    configure("\r\r\r\r\r\rnn\r\rnn\r\r");
    command_line({});
    EXPECT_EQ(program_end_code([] { read_configuration("RUX.CTL"); }), 0);
    EXPECT_NE(screen_text().find("ERROR: Invalid parameter\n"), std::string::npos);
}

}  // namespace
