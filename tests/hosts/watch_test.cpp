// Watching a node whose door a BBS started without a terminal: the door's
// standard input and output on a pseudo-terminal it has no session on, the
// caller on a connect-back socket. The sysop attaches with
// "ruxslab --watch 1 DIRECTORY" from a terminal of his own (libvterm), sees
// the door's screen and status line, and his keys are the door's local
// keyboard; the caller never notices a watcher. The socket is the owner's
// alone and is gone after every end.
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <grp.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/hosts/add_line_run.h"
#include "tests/hosts/bbs_host.h"

namespace {

// Each test starts a door, attaches watcher programs to the node's socket, and plays caller and
// sysop in turn. Effects are looked for at both ends: on a watcher's terminal, and in the data
// bytes the caller received. Door and watchers run as processes of their own, so a test waits for
// a text on the screen before it sends the key that depends on it. That the socket is gone is
// checked only once the door's exit code is in, since the door's end is what removes it.
constexpr std::string_view SOCKET_NAME = "ruxslab-node1.sock";
constexpr std::string_view NO_RIP_REPLY = "..............";
constexpr std::string_view DETACH = "\x1d";
constexpr std::string_view CTRL_C = "\x03";
constexpr std::string_view CHAT_BANNER = "The SYSOP wants to chat with you.";
constexpr std::string_view EJECTED = "The SYSOP has terminated the game";
constexpr std::string_view STATUS_TITLE = "Rux Slab - Version 2.00 - Node 1";
constexpr int CONNECT_TIMEOUT_MS = 20000;
constexpr int STATUS_ROW = 25;
constexpr int FIVE_MINUTES = 300;
// The shell's way of reporting a death by signal: 128 + 9 = 137.
constexpr int KILLED_BY_SIGKILL = 128 + SIGKILL;
constexpr int BREAK_EXIT_CODE = 255;
constexpr auto QUIET_TIME = std::chrono::milliseconds(300);
constexpr uid_t NOBODY = 65534;
constexpr int WALL_LINES = 3000;

// How a process of another user fares at the socket.
enum class OtherUser { REFUSED_BY_PERMISSIONS, DROPPED_UNSEEN, SHOWN_THE_SCREEN, FAILED };

// Becomes nobody, with the privilege to pass file permissions when asked.
bool become_nobody(bool pass_file_permissions)
{
    // The order matters. setgroups and setgid need root's privilege, so setuid comes last;
    // PR_SET_KEEPCAPS must be set before it, or the kernel clears the permitted capabilities when
    // the user id leaves 0.
    if (prctl(PR_SET_KEEPCAPS, pass_file_permissions ? 1 : 0) != 0 || setgroups(0, nullptr) != 0 ||
        setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
        return false;
    if (!pass_file_permissions)
        return true;
    // Even with KEEPCAPS the change of user empties the effective set, so this one capability is
    // raised again and the others are dropped. CAP_DAC_OVERRIDE is number 1, which gives the mask
    // 1 << 1 = 2 in the first 32-bit word; version 3 takes two words, and the second stays 0.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    data[0].effective = data[0].permitted = 1u << CAP_DAC_OVERRIDE;
    return syscall(SYS_capset, &header, data) == 0;
}

// The socket's address by its name from the current directory, as the door
// binds it: the full path of a node in a deep directory does not fit.
sockaddr_un socket_address(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string name = std::filesystem::relative(path).string();
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    return address;
}

// In a child process run as nobody: connects to the socket and reads.
OtherUser try_as_nobody(const std::string& path, bool pass_file_permissions)
{
    pid_t child = fork();
    if (child == 0) {
        OtherUser result = OtherUser::FAILED;
        sockaddr_un address = socket_address(path);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (become_nobody(pass_file_permissions) && fd >= 0) {
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                result = errno == EACCES ? OtherUser::REFUSED_BY_PERMISSIONS : OtherUser::FAILED;
            } else {
                char byte = 0;
                result = read(fd, &byte, 1) == 0 ? OtherUser::DROPPED_UNSEEN
                                                 : OtherUser::SHOWN_THE_SCREEN;
            }
        }
        _exit(static_cast<int>(result));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? static_cast<OtherUser>(WEXITSTATUS(status)) : OtherUser::FAILED;
}

class WatchedNode : public BbsHost {
protected:
    // The door started headless (or on a terminal of its own), its DOOR.SYS
    // caller connected back and at the menu.
    void start_at_menu(bool headless = true)
    {
        std::filesystem::remove(node_path("door.pid"));
        stop_listening();
        int port = listen_for_door();
        ASSERT_GT(port, 0);
        write_control_file("DOORSYS");
        write_drop_file(door_sys("John Doe", 60));
        std::vector<std::string> parameters = {"/Htcp:127.0.0.1:" + std::to_string(port)};
        if (headless)
            start_headless_bbs_door(parameters);
        else
            start_bbs_door(parameters);
        ASSERT_TRUE(wait_for_door_to_connect(CONNECT_TIMEOUT_MS)) << sysop->screen_text();
        accept_door(true);
        client->send(NO_RIP_REPLY);
        ASSERT_TRUE(client->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << client->data();
    }

    // The sysop attaching from a terminal of his own.
    std::unique_ptr<PtyTerminal> attach()
    {
        return std::make_unique<PtyTerminal>(
            ruxslab_binary(), std::vector<std::string>{"--watch", "1", node.path()}, node.path());
    }

    std::string socket_path() const { return node_path(SOCKET_NAME); }
    // symlink_status looks at the directory entry itself, so even a dangling link left at this
    // path would count as present.
    bool socket_exists() const { return std::filesystem::exists(std::filesystem::symlink_status(socket_path())); }

    static std::string status_row(PtyTerminal& watcher)
    {
        // Screen rows count from 1 and the vector from 0: row 25 is element 24.
        return watcher.screen_lines()[STATUS_ROW - 1];
    }

    // True when nothing reaches the caller for a while.
    bool caller_hears_nothing()
    {
        // data() first drains what has already arrived. Waiting for a text that does not come then
        // serves as a 300 ms listening period, and a growth in size betrays even bytes that draw
        // nothing, such as colour sequences.
        std::size_t before = client->data().size();
        client->wait_for_text("\x01never sent", std::chrono::duration_cast<std::chrono::milliseconds>(QUIET_TIME));
        return client->data().size() == before;
    }
};

TEST_F(WatchedNode, ShowsTheMenuAndStatusLineAndTakesF7AndF10)
{
    start_at_menu();
    struct stat status {};
    ASSERT_EQ(lstat(socket_path().c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    auto watcher = attach();
    ASSERT_TRUE(watcher->wait_for_text(MENU_LAST_ENTRY)) << watcher->screen_text();
    ASSERT_TRUE(wait_until([&] { return status_row(*watcher).starts_with("JOHN DOE "); }))
        << watcher->screen_text();
    EXPECT_NE(status_row(*watcher).find(STATUS_TITLE), std::string::npos) << status_row(*watcher);
    ASSERT_TRUE(wait_until([&] { return status_line_seconds(*watcher) > 0; }));
    int before = status_line_seconds(*watcher);
    watcher->send_key(TerminalKey::F7);
    EXPECT_TRUE(wait_until([&] {
        return status_line_seconds(*watcher) > before + FIVE_MINUTES / 2;
    })) << status_row(*watcher);
    EXPECT_EQ(client->data().find("JOHN DOE"), std::string::npos);

    watcher->send_key(TerminalKey::F10);
    EXPECT_TRUE(client->wait_for_text(EJECTED)) << client->data();
    EXPECT_EQ(door_exit_code(), 0);
    EXPECT_EQ(watcher->wait_for_exit(), 0) << watcher->screen_text();
    EXPECT_FALSE(socket_exists());
}

// A BBS that starts the door on a terminal no one looks at (a
// pseudo-terminal of its own): the node is watched all the same, the
// watcher sees what that terminal shows, and his keys are its keyboard's.
TEST_F(WatchedNode, IsWatchedBesideATerminalOfItsOwn)
{
    start_at_menu(false);
    ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY)) << sysop->screen_text();
    auto watcher = attach();
    ASSERT_TRUE(watcher->wait_for_text(MENU_LAST_ENTRY)) << watcher->screen_text();
    ASSERT_TRUE(wait_until([&] { return status_row(*watcher).starts_with("JOHN DOE "); }))
        << watcher->screen_text();
    EXPECT_TRUE(wait_until([&] { return watcher->screen_lines() == sysop->screen_lines(); }))
        << watcher->screen_text() << "\n----\n" << sysop->screen_text();

    ASSERT_TRUE(wait_until([&] { return status_line_seconds(*sysop) > 0; }));
    int before = status_line_seconds(*sysop);
    watcher->send_key(TerminalKey::F7);
    EXPECT_TRUE(wait_until([&] { return status_line_seconds(*sysop) > before + FIVE_MINUTES / 2; }))
        << status_row(*sysop);
    watcher->send_key(TerminalKey::F10);
    EXPECT_TRUE(client->wait_for_text(EJECTED)) << client->data();
    EXPECT_EQ(door_exit_code(), 0);
    EXPECT_EQ(watcher->wait_for_exit(), 0) << watcher->screen_text();
    EXPECT_FALSE(socket_exists());
}

TEST_F(WatchedNode, TwoWatchersChatWithTheCallerAndOneDetachesUnnoticed)
{
    start_at_menu();
    auto first = attach();
    auto second = attach();
    ASSERT_TRUE(first->wait_for_text(MENU_LAST_ENTRY)) << first->screen_text();
    ASSERT_TRUE(second->wait_for_text(MENU_LAST_ENTRY)) << second->screen_text();

    first->send_key(TerminalKey::F2);
    ASSERT_TRUE(client->wait_for_text(CHAT_BANNER)) << client->data();
    ASSERT_TRUE(second->wait_for_text(CHAT_BANNER)) << second->screen_text();
    client->send("hi");
    ASSERT_TRUE(first->wait_for_text("»hi")) << first->screen_text();
    second->send("yo");
    EXPECT_TRUE(client->wait_for_text("hiyo")) << client->data();
    EXPECT_TRUE(first->wait_for_text("»hiyo")) << first->screen_text();
    first->send("\x1b");
    ASSERT_TRUE(wait_until([&] { return caller_hears_nothing(); }));
    EXPECT_TRUE(first->wait_for_text(MENU_LAST_ENTRY)) << first->screen_text();

    second->send(DETACH);
    EXPECT_EQ(second->wait_for_exit(), 0) << second->screen_text();
    EXPECT_TRUE(caller_hears_nothing());
    add_line_and_quit(*client, "Watched line", "Watched line");
    EXPECT_EQ(door_exit_code(), 0);
    EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, "Watched line"}));
    EXPECT_TRUE(first->wait_for_text("Normal Termination")) << first->screen_text();
    EXPECT_EQ(first->wait_for_exit(), 0);
    EXPECT_FALSE(socket_exists());
}

TEST_F(WatchedNode, AWatcherThatNeverReadsNeverHoldsTheDoorUp)
{
    std::string wall;
    for (int line = 1; line <= WALL_LINES; ++line)
        wall += "\x1b[1;3" + std::to_string(line % 7 + 1) + "mLine " + std::to_string(line) +
                " of a long wall\r\n";
    write_file(node_path(ANSI_WALL), wall);
    start_at_menu();
    int stalled = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = socket_address(socket_path());
    ASSERT_EQ(connect(stalled, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    client->send("R");
    ASSERT_TRUE(client->wait_for_text("[N]on-stop ?")) << client->data();
    client->send("N");
    EXPECT_TRUE(client->wait_for_text("Line " + std::to_string(WALL_LINES) + " of a long wall")) << client->data().size();
    EXPECT_TRUE(client->wait_for_text("Press any Key to Continue"));
    auto watcher = attach();
    EXPECT_TRUE(watcher->wait_for_text("Press any Key to Continue")) << watcher->screen_text();
    client->send(" Q");
    EXPECT_EQ(door_exit_code(), 0);
    close(stalled);
}

TEST_F(WatchedNode, IsTheOwnersAlone)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    start_at_menu();
    std::filesystem::permissions(node.path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(try_as_nobody(socket_path(), false), OtherUser::REFUSED_BY_PERMISSIONS);
    EXPECT_EQ(try_as_nobody(socket_path(), true), OtherUser::DROPPED_UNSEEN);
    auto watcher = attach();
    EXPECT_TRUE(watcher->wait_for_text(MENU_LAST_ENTRY)) << watcher->screen_text();
    EXPECT_TRUE(caller_hears_nothing());
    client->send("Q");
    EXPECT_EQ(door_exit_code(), 0);
}

TEST_F(WatchedNode, SocketGoesWithCarrierLossAndAKilledRunsIsReplaced)
{
    start_at_menu();
    auto watcher = attach();
    ASSERT_TRUE(watcher->wait_for_text(MENU_LAST_ENTRY)) << watcher->screen_text();
    client->hang_up();
    EXPECT_EQ(door_exit_code(), 0);
    EXPECT_TRUE(watcher->wait_for_text("Carrier Dropped")) << watcher->screen_text();
    EXPECT_EQ(watcher->wait_for_exit(), 0);
    EXPECT_FALSE(socket_exists());

    start_at_menu();
    ASSERT_TRUE(socket_exists());
    ASSERT_EQ(kill(door_pid(), SIGKILL), 0);
    EXPECT_EQ(door_exit_code(), KILLED_BY_SIGKILL);
    EXPECT_TRUE(socket_exists());
    watcher = attach();
    EXPECT_EQ(watcher->wait_for_exit(), 1);
    EXPECT_NE(watcher->screen_text().find("ruxslab: no door is running on node 1 in "),
              std::string::npos)
        << watcher->screen_text();

    start_at_menu();
    watcher = attach();
    ASSERT_TRUE(watcher->wait_for_text(MENU_LAST_ENTRY)) << watcher->screen_text();
    watcher->send(CTRL_C);
    EXPECT_EQ(door_exit_code(), BREAK_EXIT_CODE);
    EXPECT_TRUE(watcher->wait_for_text("Program Termination")) << watcher->screen_text();
    EXPECT_FALSE(socket_exists());
}

TEST_F(WatchedNode, CallerOnTheDoorsOwnTerminalLeavesItsConsoleToWatch)
{
    write_control_file("DOORSYS");
    write_drop_file(door_sys("John Doe", 60));
    start_bbs_door({"/Hstdio"});
    ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
    auto watcher = attach();
    ASSERT_TRUE(wait_until([&] { return status_row(*watcher).starts_with("JOHN DOE "); }))
        << watcher->screen_text();
    watcher->send(DETACH);
    EXPECT_EQ(watcher->wait_for_exit(), 0);
    // This terminal is the caller's line here; its "Q" still working shows that the door outlived
    // the detach.
    sysop->send("Q");
    EXPECT_EQ(door_exit_code(), 0);
    EXPECT_FALSE(socket_exists());
}

// A node with no door: the sysop is told so, with the directory he named.
TEST_F(WatchedNode, NodeWithoutADoorIsNamed)
{
    PtyTerminal watcher(ruxslab_binary(), {"--watch", "3", "."}, node.path());
    EXPECT_EQ(watcher.wait_for_exit(), 1);
    const std::string message = "ruxslab: no door is running on node 3 in " +
                                std::filesystem::canonical(node.path()).string();
    std::string shown;
    for (const std::string& row : watcher.screen_lines())
        shown += row.size() == 80 ? row : row + "\n";
    EXPECT_NE(shown.find(message + "\n"), std::string::npos) << watcher.screen_text();
}

// A second door started on the node in the same directory (the sysop's
// mistake, here a local logon on the console): the first keeps its watch,
// the second says why it has none.
TEST_F(WatchedNode, ASecondDoorOnTheNodeLeavesTheFirstWatched)
{
    start_at_menu();
    PtyTerminal second(ruxslab_binary(), {"/L"}, node.path());
    ASSERT_TRUE(second.wait_for_text("Local Logon", START_TIMEOUT)) << second.screen_text();
    second.send("\r");
    ASSERT_TRUE(second.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << second.screen_text();
    // The menu has cleared the screen since: the message is in what came.
    EXPECT_NE(second.output().find("ruxslab: node 1 already runs here: a door answers on "),
              std::string::npos)
        << second.output();
    second.send("Q");
    EXPECT_EQ(second.wait_for_exit(), 0);
    EXPECT_TRUE(socket_exists());
    auto watcher = attach();
    ASSERT_TRUE(watcher->wait_for_text(MENU_LAST_ENTRY)) << watcher->screen_text();
    client->send("Q");
    EXPECT_EQ(door_exit_code(), 0);
    EXPECT_FALSE(socket_exists());
}

}  // namespace
