// The door on the caller's socket: handed over as an open descriptor (its
// number on the command line or on line 2 of DOOR32.SYS) or connected back
// to the BBS's listener. On a telnet socket the caller's negotiation never
// reaches the door, a data byte 255 crosses as IAC IAC and CR NUL is Enter;
// on a clean socket (TELNET OFF, and connect-back without the key) every
// byte crosses as it is.
#include <poll.h>
#include <sys/socket.h>

#include <string>

#include "tests/hosts/add_line_run.h"
#include "tests/hosts/bbs_host.h"

namespace {

const std::string DOOR_OFFERS = "\xff\xfb\x01\xff\xfb\x03";  // WILL ECHO, WILL SGA
// What a telnet client says as it connects: DO ECHO, DO SGA, WILL TTYPE,
// WILL NAWS and its window size.
const std::string CLIENT_NEGOTIATION = std::string("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x18\xff\xfb\x1f") +
                                       "\xff\xfa\x1f" + '\0' + "P" + '\0' + "\x19\xff\xf0";
const std::string CR_NUL = std::string("\r") + '\0';
constexpr std::string_view WALL_WITH_BYTE_255 = "\x1b[1;33mPrice \xff here\r\n";
constexpr int ACCEPT_WAIT_MS = 20000;

class SocketHost : public BbsHost {
protected:
    // A DOOR.SYS caller on the socket, at the menu.
    void start_at_menu(const std::vector<std::string>& parameters, std::string_view control = "")
    {
        write_control_file("DOORSYS", control);
        write_drop_file(door_sys("John Doe", 60));
        start_bbs_door(parameters);
        ASSERT_TRUE(client->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT))
            << sysop->screen_text() << client->data();
    }

    void expect_on_the_wall(std::string_view plain_line)
    {
        EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, plain_line}));
        EXPECT_EQ(node_file(LOG_FILE),
                  dos_lines({EARLIER_LOG_LINE, "JOHN DOE : " + std::string(plain_line)}));
    }
};

TEST_F(SocketHost, TelnetNegotiationNeverReachesTheWallOrTheScreens)
{
    int socket = hand_over_socket(true);
    client->send(CLIENT_NEGOTIATION);
    start_at_menu({"/H" + std::to_string(socket)});
    EXPECT_TRUE(client->commands().starts_with(DOOR_OFFERS)) << client->commands();
    EXPECT_NE(client->commands().find("\xff\xfe\x18"), std::string::npos);  // DONT TTYPE
    EXPECT_NE(client->commands().find("\xff\xfe\x1f"), std::string::npos);  // DONT NAWS

    std::string typed = "Tel\xff\xf1net\xff\xfb\x27 line";  // a NOP and WILL NEW-ENVIRON inside
    type_line(*client, typed, "Telnet line");
    EXPECT_TRUE(sysop->wait_for_text("   Telnet line")) << sysop->screen_text();
    keep_line_and_quit(*client, CR_NUL);
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    expect_on_the_wall("Telnet line");
    EXPECT_EQ(client->data().find('\xff'), std::string::npos);
}

TEST_F(SocketHost, Byte255OfAWallArrivesAsOneByte)
{
    write_file(node_path(ANSI_WALL), WALL_WITH_BYTE_255);
    int socket = hand_over_socket(true);
    start_at_menu({"/H" + std::to_string(socket)});
    client->send("R");
    ASSERT_TRUE(client->wait_for_text("Price \xff here")) << client->data();
    EXPECT_NE(client->received().find("Price \xff\xff here"), std::string::npos);
    client->hang_up();
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
}

TEST_F(SocketHost, CleanSocketCarriesEveryByteAsItIs)
{
    write_file(node_path(ANSI_WALL), WALL_WITH_BYTE_255);
    int socket = hand_over_socket(false);
    start_at_menu({"/H" + std::to_string(socket)}, "TELNET OFF\r\n");
    EXPECT_EQ(client->received().find('\xff'), std::string::npos);  // no offers
    client->send("R");
    ASSERT_TRUE(client->wait_for_text("Price \xff here")) << client->data();
    EXPECT_EQ(client->received().find("\xff\xff"), std::string::npos);
    client->hang_up();
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
}

TEST_F(SocketHost, CleanSocketGivesTheDoorTheCallersBytesUnchanged)
{
    int socket = hand_over_socket(false);
    start_at_menu({"/H" + std::to_string(socket)}, "TELNET OFF\r\n");
    add_line_and_quit(*client, "x\xff\xfdzy", "x..zy");  // a telnet door would drop IAC DO z
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    expect_on_the_wall("x..zy");
}

TEST_F(SocketHost, Door32SysHandsTheSocketOnItsSecondLine)
{
    int socket = hand_over_socket(true);
    write_control_file("DOOR32");
    write_door32_sys("2", std::to_string(socket));
    start_bbs_door({});
    ASSERT_TRUE(client->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
    EXPECT_TRUE(client->commands().starts_with(DOOR_OFFERS));
    add_line_and_quit(*client, "Door32 caller", "Door32 caller", "\r\n");
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    expect_on_the_wall("Door32 caller");
}

// ENiGMA's {dropFile} is the drop file's own path: its directory is taken.
TEST_F(SocketHost, Door32SysNamedByItsOwnPath)
{
    int socket = hand_over_socket(true);
    write_control_file("DOOR32");
    write_door32_sys("2", std::to_string(socket));
    start_bbs_door({"/P" + drop_directory + "/door32.sys"});
    ASSERT_TRUE(client->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
    add_line_and_quit(*client, "By its path", "By its path", "\r\n");
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    expect_on_the_wall("By its path");
}

struct ConnectBackCase {
    const char* control;
    bool telnet;
};

// A BBS that listens has decoded the caller's telnet: clean unless TELNET ON.
TEST_F(SocketHost, ConnectsBackToTheListenerOfTheBbs)
{
    const ConnectBackCase cases[] = {{"", false}, {"TELNET ON\r\n", true}};
    for (const ConnectBackCase& entry : cases) {
        SCOPED_TRACE(entry.control);
        int port = listen_for_door();
        ASSERT_GT(port, 0);
        write_control_file("DOORSYS", entry.control);
        write_drop_file(door_sys("John Doe", 60));
        write_file(node_path(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE}));
        write_file(node_path(LOG_FILE), dos_lines({EARLIER_LOG_LINE}));
        start_bbs_door({"/Htcp:127.0.0.1:" + std::to_string(port)});
        ASSERT_TRUE(wait_for_door_to_connect(ACCEPT_WAIT_MS)) << sysop->screen_text();
        accept_door(entry.telnet);
        ASSERT_TRUE(client->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
        EXPECT_EQ(client->received().starts_with(DOOR_OFFERS), entry.telnet) << client->received();
        if (!entry.telnet) {
            EXPECT_EQ(client->received().find('\xff'), std::string::npos);
        }
        add_line_and_quit(*client, "Called back", "Called back", entry.telnet ? CR_NUL : "\r");
        EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
        expect_on_the_wall("Called back");
        stop_listening();
    }
}

TEST_F(SocketHost, ListenerThatIsNotThereIsNamedOnTheSysopsScreen)
{
    int port = listen_for_door();
    stop_listening();
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    std::string line = "tcp:127.0.0.1:" + std::to_string(port);
    start_bbs_door({"/H" + line});
    EXPECT_TRUE(sysop->wait_for_text("COM1 line not opened: " + line + ": Connection refused",
                                     START_TIMEOUT))
        << sysop->screen_text();
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    EXPECT_TRUE(sysop->wait_for_text("Carrier Dropped, returning to BBS.")) << sysop->screen_text();
}

// /H states that a caller is on that line: a drop file that would make the
// run local (port 0, no port line at all) still gives the caller his menu.
TEST_F(SocketHost, CallerLineSwitchMakesALocalDropFileRemote)
{
    struct LocalDropFile {
        std::string_view bbs_type;
        DropFile drop_file;
    };
    DropFile com0 = door_sys("John Doe", 60);
    com0.contents.replace(0, 5, "COM0:");
    DropFile seven_lines = tribbs_sys("John Doe", 1);
    std::size_t seventh_end = 0;
    for (int line = 0; line < 7; ++line)
        seventh_end = seven_lines.contents.find("\r\n", seventh_end) + 2;
    seven_lines.contents.resize(seventh_end);
    const LocalDropFile cases[] = {{"DOORSYS", com0}, {"TRIBBS", seven_lines}};
    for (const LocalDropFile& entry : cases) {
        SCOPED_TRACE(entry.bbs_type);
        write_file(node_path(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE}));
        write_file(node_path(LOG_FILE), dos_lines({EARLIER_LOG_LINE}));
        int socket = hand_over_socket(true);
        write_control_file(entry.bbs_type);
        write_drop_file(entry.drop_file);
        start_bbs_door({"/H" + std::to_string(socket)});
        ASSERT_TRUE(client->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT))
            << sysop->screen_text() << client->data();
        EXPECT_EQ(sysop->screen_text().find("Local Logon"), std::string::npos);
        add_line_and_quit(*client, "Not local", "Not local", "\r\n");
        EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
        expect_on_the_wall("Not local");
    }
}

}  // namespace
