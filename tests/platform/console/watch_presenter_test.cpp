// The WATCH presenter in-process: the console offered on a socket in a node
// directory of the test's own, its watchers plain sockets of the test that
// read the screen updates into a model of their own and send keys.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "platform/console/watch_protocol.h"
#include "platform/host/host_line.h"
#include "platform/host/host_wait.h"
#include "tests/platform/console/console_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

constexpr const char* SOCKET_NAME = "node7.sock";
constexpr int SCREENS_WHILE_STALLED = 2000;
constexpr int BUSY_BLOCKS = 40;
constexpr unsigned BUSY_BLOCK_MS = 10;
constexpr int LINE_BLOCK_BYTES = 1024;
constexpr std::size_t WHOLE_UPDATE_SIZE = 5 + SCREEN_ROWS * (1 + 2 * SCREEN_COLUMNS);

// A socket address in the current directory.
sockaddr_un address_of(const char* name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
    return address;
}

// A watcher's end: its socket and the screen its updates have built.
struct TestWatcher {
    int fd = -1;
    ScreenModel screen;
    WatchUpdateReader reader;
    std::size_t bytes_read = 0;

    ~TestWatcher()
    {
        if (fd >= 0)
            close(fd);
    }

    // Takes in every update that has come; false on bytes that are none.
    bool read_updates()
    {
        std::array<char, 65536> bytes;
        for (;;) {
            ssize_t got = recv(fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
            if (got <= 0)
                return true;
            bytes_read += static_cast<std::size_t>(got);
            if (!watch_apply_updates(reader, {bytes.data(), static_cast<std::size_t>(got)}, screen))
                return false;
        }
    }

    // True when the screen it built is the console's.
    bool sees_the_console() const
    {
        const ScreenModel& console = console_screen();
        for (std::size_t i = 0; i < console.cells.size(); ++i)
            if (!(screen.cells[i] == console.cells[i]))
                return false;
        return screen.cursor_column == console.cursor_column &&
               screen.cursor_row == console.cursor_row &&
               screen.cursor_hidden == console.cursor_hidden;
    }
};

class WatchPresenter : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        console_start(PresenterKind::WATCH);
    }

    // Connects a watcher and lets the console take it in.
    void attach(TestWatcher& watcher)
    {
        watcher.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = address_of(SOCKET_NAME);
        ASSERT_EQ(connect(watcher.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        wait_once();
    }

    // One wait of the program: updates out, watchers and keys in.
    static void wait_once() { host_flush_and_take_input(0); }

    TemporaryDirectory node;
};

TEST_F(WatchPresenter, WatchersSeeTheScreenAsItChangesOneRowAtATime)
{
    console_offer_watch(SOCKET_NAME);
    struct stat status {};
    ASSERT_EQ(lstat(SOCKET_NAME, &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    fill_with_pattern();
    console_goto(17, 9);
    TestWatcher first, second;
    attach(first);
    attach(second);
    wait_once();
    ASSERT_TRUE(first.read_updates());
    ASSERT_TRUE(second.read_updates());
    EXPECT_TRUE(first.sees_the_console());
    EXPECT_TRUE(second.sees_the_console());

    std::size_t before = first.bytes_read;
    console_write_text("typed");
    console_write_char('\a');
    wait_once();
    ASSERT_TRUE(first.read_updates());
    EXPECT_TRUE(first.sees_the_console());
    EXPECT_EQ(first.screen.bells, 1u);
    EXPECT_LT(first.bytes_read - before, WHOLE_UPDATE_SIZE / 10);  // the one row

    before = first.bytes_read;
    wait_once();
    ASSERT_TRUE(first.read_updates());
    EXPECT_EQ(first.bytes_read, before);  // nothing changed, nothing sent

    console_stop();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(SOCKET_NAME)));
    char byte = 0;
    EXPECT_EQ(read(first.fd, &byte, 1), 0);  // let go
}

TEST_F(WatchPresenter, KeysOfAWatcherAreTheLocalKeyboardHoweverTheyAreSplit)
{
    console_offer_watch(SOCKET_NAME);
    TestWatcher watcher;
    attach(watcher);
    const std::string first_part = std::string("a") + '\0';
    const std::string second_part = std::string(";\r") + '\0';
    send(watcher.fd, first_part.data(), first_part.size(), 0);
    wait_once();
    send(watcher.fd, second_part.data(), second_part.size(), 0);
    wait_once();
    EXPECT_EQ(console_take_keys(), std::string("a") + '\0' + ";\r");  // F1 is 0, 59
    EXPECT_FALSE(console_take_break());
    const char break_rest = '\0';
    send(watcher.fd, &break_rest, 1, 0);
    wait_once();
    EXPECT_TRUE(console_take_break());
    EXPECT_EQ(console_take_keys(), "");

    close(watcher.fd);
    watcher.fd = -1;
    wait_once();  // the detach is taken in
    TestWatcher next;
    attach(next);
    wait_once();
    ASSERT_TRUE(next.read_updates());
    EXPECT_TRUE(next.sees_the_console());
}

// A watcher that blocked the door, or one whose updates queued up without
// bound, would hang here or read far more than the socket can hold.
TEST_F(WatchPresenter, AStalledWatcherNeverHoldsTheDoorAndGetsTheLatestScreenLater)
{
    console_offer_watch(SOCKET_NAME);
    TestWatcher stalled;
    attach(stalled);
    for (int screen = 0; screen < SCREENS_WHILE_STALLED; ++screen) {
        console_set_attribute(static_cast<std::uint8_t>(screen % 0x80));
        console_clear_window();
        console_write_text("screen " + std::to_string(screen));
        wait_once();
    }
    for (pollfd watched{stalled.fd, POLLIN, 0}; poll(&watched, 1, 0) > 0;) {
        ASSERT_TRUE(stalled.read_updates());
        wait_once();
    }
    EXPECT_TRUE(stalled.sees_the_console());
    EXPECT_LT(stalled.bytes_read, SCREENS_WHILE_STALLED * WHOLE_UPDATE_SIZE / 4);
}

// A caller who takes a long display as fast as it comes: the door sends
// block after block and never waits, and the watcher gets the screen as it
// is all the same, at least ten times a second, each update whole.
TEST_F(WatchPresenter, AWatcherSeesTheScreenWhileTheDoorSendsWithoutWaiting)
{
    console_offer_watch(SOCKET_NAME);
    TestWatcher watcher;
    attach(watcher);
    ASSERT_TRUE(watcher.read_updates());
    int sockets[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    std::string failure;
    std::unique_ptr<HostLine> line = open_host_line("fd:" + std::to_string(sockets[0]), SocketMode::CLEAN, failure);
    ASSERT_NE(line, nullptr) << failure;

    unsigned waits_before = host.waits();
    int updates = 0;
    std::array<char, 65536> taken;
    for (int block = 0; block < BUSY_BLOCKS; ++block) {
        host.advance(BUSY_BLOCK_MS);
        console_write_text("Line " + std::to_string(block) + " of a long wall\r\n");
        for (int byte = 0; byte < LINE_BLOCK_BYTES; ++byte)
            line->send('x');
        while (recv(sockets[1], taken.data(), taken.size(), MSG_DONTWAIT) > 0) {
        }
        std::size_t before = watcher.bytes_read;
        ASSERT_TRUE(watcher.read_updates());
        if (watcher.bytes_read > before) {
            ++updates;
            EXPECT_TRUE(watcher.sees_the_console()) << "block " << block;
        }
    }
    EXPECT_EQ(host.waits(), waits_before) << "the door waited";
    EXPECT_GE(updates, static_cast<int>(BUSY_BLOCKS * BUSY_BLOCK_MS / 100));
    line.reset();
    close(sockets[0]);
    close(sockets[1]);
}

// What the socket's name may already hold when the door starts.
struct TakenName {
    const char* what;
    void (*make)();
    bool watch_offered;
};

// A socket no one listens on any more: a run that was killed.
void make_stale_socket()
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = address_of(SOCKET_NAME);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
}

int live_listener = -1;

// A door still running on the node.
void make_live_socket()
{
    live_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = address_of(SOCKET_NAME);
    bind(live_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(live_listener, 1);
}

void make_regular_file()
{
    write_file(SOCKET_NAME, "not a socket");
}

void make_nothing() {}

class WatchSocketName : public WatchPresenter, public ::testing::WithParamInterface<TakenName> {
protected:
    void TearDown() override
    {
        WatchPresenter::TearDown();
        if (live_listener >= 0)
            close(live_listener);
        live_listener = -1;
    }
};

TEST_P(WatchSocketName, IsTakenOnlyWhenFreeOrStale)
{
    GetParam().make();
    console_offer_watch(SOCKET_NAME);
    if (!GetParam().watch_offered) {
        EXPECT_TRUE(std::filesystem::exists(SOCKET_NAME));
        if (std::filesystem::is_regular_file(SOCKET_NAME)) {
            EXPECT_EQ(read_file(SOCKET_NAME), "not a socket");
        }
        console_stop();
        EXPECT_TRUE(std::filesystem::exists(SOCKET_NAME));  // not ours to remove
        return;
    }
    TestWatcher watcher;
    attach(watcher);
    wait_once();
    ASSERT_TRUE(watcher.read_updates());
    EXPECT_TRUE(watcher.sees_the_console());
    EXPECT_GT(watcher.bytes_read, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    WhatIsThere, WatchSocketName,
    ::testing::Values(TakenName{"Nothing", make_nothing, true},
                      TakenName{"StaleSocket", make_stale_socket, true},
                      TakenName{"LiveSocket", make_live_socket, false},
                      TakenName{"RegularFile", make_regular_file, false}),
    [](const ::testing::TestParamInfo<TakenName>& info) { return std::string(info.param.what); });

}  // namespace
