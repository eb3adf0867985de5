// Watching a door from a terminal: the door's screen updates are applied to
// this program's own screen model, which the TERMINAL presenter shows exactly
// as the door's own console would; the keys its keyboard takes are passed on.
//
// Deliberate choices:
// - The socket is reached from inside its directory, so a long node
//   directory path never exceeds the address size.
// - The door sends its whole screen as soon as a watcher is let in: a
//   connection that ends before any screen came is a refusal.
// - A failure is told on standard error with the terminal never taken over,
//   so the message stays readable.
#include "platform/console/watch_attach.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/console/console.h"
#include "platform/console/watch_protocol.h"
#include "platform/host/host_wait.h"
#include "platform/process/process.h"
#include "platform/process/sysop_message.h"

namespace {

constexpr int FAILURE_EXIT_CODE = 1;
constexpr unsigned KEY_WAIT_MS = 100;
constexpr std::size_t READ_CHUNK = 8192;

struct Attachment {
    int fd = -1;
    ScreenModel screen;
    WatchUpdateReader reader;
    bool screen_came = false;
    bool door_gone = false;
    bool garbled = false;
};

// Tells a failure on standard error and ends the run.
[[noreturn]] void fail(const std::string& message)
{
    console_go_headless();
    tell_sysop(message);
    exit_program(FAILURE_EXIT_CODE);
}

// Connects to the socket; the reason when it cannot. No socket, or one no
// door answers on (left by a run that was killed), is no door on the node.
int connect_to(const std::string& directory, const std::string& name, int node)
{
    if (chdir(directory.c_str()) != 0)
        fail(directory + ": " + std::strerror(errno));
    sockaddr_un address{};
    if (!watch_socket_address(name, address))
        fail(name + ": name too long");
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != ENOENT && errno != ECONNREFUSED)
            fail(name + ": " + std::strerror(errno));
        std::error_code error;
        fail("no door is running on node " + std::to_string(node) + " in " +
             std::filesystem::current_path(error).string());
    }
    return fd;
}

// Takes what the door sent: screen updates, or its end.
void take_updates(Attachment& attachment)
{
    std::array<char, READ_CHUNK> bytes;
    ssize_t got = recv(attachment.fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        attachment.door_gone = true;
        return;
    }
    std::string_view update(bytes.data(), static_cast<std::size_t>(got));
    if (!watch_apply_updates(attachment.reader, update, attachment.screen)) {
        attachment.garbled = true;
        return;
    }
    attachment.screen_came = true;
    console_mirror_screen(attachment.screen);
}

// Sends keys to the door; a door that has gone is seen at the next read.
void send_keys(int fd, std::string_view keys)
{
    while (!keys.empty()) {
        ssize_t sent = send(fd, keys.data(), keys.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return;
        keys.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// Passes the keys typed so far on to the door, Ctrl-Break first; false once
// the detach key came.
bool pass_keys_on(const Attachment& attachment)
{
    std::string keys;
    if (console_take_break())
        keys = {static_cast<char>(WATCH_KEY_PREFIX), static_cast<char>(WATCH_BREAK_SCAN_CODE)};
    bool detach = false;
    bool after_prefix = false;
    for (char key : console_take_keys()) {
        auto byte = static_cast<std::uint8_t>(key);
        if (!after_prefix && byte == WATCH_DETACH_KEY) {
            detach = true;
            break;
        }
        keys.push_back(key);
        after_prefix = !after_prefix && byte == WATCH_KEY_PREFIX;
    }
    send_keys(attachment.fd, keys);
    return !detach;
}

}  // namespace

// Shows the door's screen and passes the keys on until a detach or its end.
void watch_attach(const std::string& directory, const std::string& name, int node)
{
    if (console_default_presenter() != PresenterKind::TERMINAL)
        fail("watching a node needs a terminal");
    Attachment attachment;
    attachment.fd = connect_to(directory, name, node);
    int input_id = host_wait_add_input(attachment.fd, [&attachment] { take_updates(attachment); });
    while (!attachment.door_gone && !attachment.garbled && pass_keys_on(attachment))
        host_wait(KEY_WAIT_MS);
    host_wait_remove_input(input_id);
    close(attachment.fd);
    if (attachment.garbled)
        fail(name + ": what came is no door's screen");
    if (!attachment.screen_came)
        fail(name + ": the door let no watcher in (only the node's owner may watch)");
}
