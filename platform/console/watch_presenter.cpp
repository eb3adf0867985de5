// The WATCH presenter: the local console offered on a socket in the node
// directory, to the node's owner only.
//
// Deliberate choices:
// - The listener and every watcher are inputs of the one host wait and the
//   updates go out from its flusher: no thread. The flusher also runs every
//   50 ms while the door sends without waiting (a caller who takes a long
//   display as fast as it comes), so the watched screen never freezes.
// - Every socket is non-blocking and a watcher holds at most one update not
//   yet taken by its socket; while it holds one, it gets no new one, and the
//   next update it gets brings it from what it was last sent to the screen
//   of that moment. A watcher that stops reading costs the door nothing.
// - The socket is made with an owner-only umask, so it is never reachable by
//   others, not even for a moment; a peer whose uid is not the door's is
//   dropped unseen all the same (a process that passes the file permission
//   by privilege is still not the owner).
// - The socket is bound by its name relative to the node directory, so a
//   long directory path never exceeds the address size; it is removed by
//   its full path.
// - A name already taken is replaced only when it is a socket no door
//   answers on (left by a run that was killed); a live one belongs to a door
//   still running on that node and is left alone, and so is anything that is
//   not a socket. The socket listens under a name of this process first and
//   is linked to the node's name only then, so a door starting at the same
//   moment never finds the name bound but not answering yet and takes it
//   for stale; at the end the name is removed only while it is still this
//   door's socket.
#include "platform/console/watch_presenter.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/watch_protocol.h"
#include "platform/host/host_wait.h"

namespace {

constexpr int LISTEN_BACKLOG = 8;
constexpr mode_t OWNER_ONLY_UMASK = 0177;
constexpr std::size_t READ_CHUNK = 256;
constexpr unsigned BUSY_UPDATE_PERIOD_MS = 50;  // twenty screens a second

struct Watcher {
    int fd = -1;
    int input_id = 0;
    ScreenModel shown;         // what the watcher was last sent
    bool sent_any = false;
    std::string unsent;        // at most one update
    bool after_key_prefix = false;
};

struct WatchPresenter {
    int listener = -1;
    int listener_id = 0;
    int flusher_id = 0;
    std::string path;  // the socket's full path
    dev_t device = 0;  // the socket file's identity, for removing it at the end
    ino_t inode = 0;
    std::vector<std::unique_ptr<Watcher>> watchers;
};

WatchPresenter watch;

// True when a door listens on the socket of that name.
bool door_answers(const sockaddr_un& address)
{
    int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    bool answers = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
                   errno == EAGAIN;
    close(probe);
    return answers;
}

// Frees the name for a new socket: nothing there, or a stale socket removed.
bool free_name(const std::string& name, const sockaddr_un& address)
{
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0)
        return errno == ENOENT;
    if (!S_ISSOCK(status.st_mode) || door_answers(address))
        return false;
    return unlink(name.c_str()) == 0;
}

// A listening socket bound to the name with owner-only permissions; -1 when
// it cannot be made.
int listen_on(const sockaddr_un& address)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    mode_t previous_umask = umask(OWNER_ONLY_UMASK);
    bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    umask(previous_umask);
    if (!bound || listen(fd, LISTEN_BACKLOG) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The listening socket under the name, made under a name of this process
// and linked to the name once it answers; a stale socket in the name's place
// is replaced. -1 when the name is taken (offer tells by what) or the socket
// cannot be made.
int listen_under(const std::string& name, const sockaddr_un& address, WatchOffer& offer)
{
    offer = WatchOffer::NOT_OFFERED;
    std::string own_name = name + "." + std::to_string(getpid());
    sockaddr_un own_address{};
    if (!watch_socket_address(own_name, own_address))
        return -1;
    unlink(own_name.c_str());
    int fd = listen_on(own_address);
    if (fd < 0)
        return -1;
    bool linked = link(own_name.c_str(), name.c_str()) == 0;
    if (!linked && errno == EEXIST) {
        if (free_name(name, address))
            linked = link(own_name.c_str(), name.c_str()) == 0;
        else if (door_answers(address))
            offer = WatchOffer::TAKEN_BY_A_DOOR;
    }
    unlink(own_name.c_str());
    if (!linked) {
        close(fd);
        return -1;
    }
    offer = WatchOffer::OFFERED;
    return fd;
}

// Lets a watcher go.
void drop_watcher(Watcher* watcher)
{
    host_wait_remove_input(watcher->input_id);
    close(watcher->fd);
    std::erase_if(watch.watchers, [watcher](const auto& held) { return held.get() == watcher; });
}

// Hands the watcher's unsent update to its socket, as far as it takes it;
// false when the watcher has gone.
bool send_unsent(Watcher& watcher)
{
    while (!watcher.unsent.empty()) {
        ssize_t sent = send(watcher.fd, watcher.unsent.data(), watcher.unsent.size(),
                            MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
            return errno == EAGAIN || errno == EINTR;
        watcher.unsent.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
}

// The flusher: each watcher that has taken its last update gets the next.
void present_to_watchers()
{
    const ScreenModel& screen = console_screen();
    std::vector<Watcher*> gone;
    for (const auto& watcher : watch.watchers) {
        if (watcher->unsent.empty()) {
            watcher->unsent = watch_screen_update(watcher->shown, screen, !watcher->sent_any);
            watcher->shown = screen;
            watcher->sent_any = true;
        }
        if (!send_unsent(*watcher))
            gone.push_back(watcher.get());
    }
    for (Watcher* watcher : gone)
        drop_watcher(watcher);
}

// Puts a watcher's keys into the keyboard buffer as the PC keyboard gives
// them; 0 and 0 is Ctrl-Break.
void take_keys(Watcher& watcher, std::string_view keys)
{
    for (char byte : keys) {
        auto key = static_cast<std::uint8_t>(byte);
        if (watcher.after_key_prefix && key == WATCH_BREAK_SCAN_CODE) {
            console_request_break();
        } else if (watcher.after_key_prefix) {
            console_push_extended_key(key);
        } else if (key != WATCH_KEY_PREFIX) {
            console_push_key(key);
        }
        watcher.after_key_prefix = !watcher.after_key_prefix && key == WATCH_KEY_PREFIX;
    }
}

// A watcher's socket is readable: its keys, or its detach.
void read_watcher(Watcher* watcher)
{
    std::array<char, READ_CHUNK> bytes;
    ssize_t got = recv(watcher->fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
    if (got > 0)
        take_keys(*watcher, std::string_view(bytes.data(), static_cast<std::size_t>(got)));
    else if (got == 0 || (errno != EAGAIN && errno != EINTR))
        drop_watcher(watcher);
}

// True when the peer runs as the door's own user.
bool peer_is_owner(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
}

// The listener is readable: every watcher waiting to attach.
void accept_watchers()
{
    for (;;) {
        int fd = accept4(watch.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (!peer_is_owner(fd)) {
            close(fd);
            continue;
        }
        auto watcher = std::make_unique<Watcher>();
        watcher->fd = fd;
        Watcher* held = watcher.get();
        watcher->input_id = host_wait_add_input(fd, [held] { read_watcher(held); });
        watch.watchers.push_back(std::move(watcher));
    }
}

}  // namespace

// Makes the socket and starts presenting on it.
WatchOffer watch_presenter_start(const std::string& name)
{
    watch_presenter_stop();
    sockaddr_un address{};
    if (!watch_socket_address(name, address))
        return WatchOffer::NOT_OFFERED;
    WatchOffer offer = WatchOffer::NOT_OFFERED;
    watch.listener = listen_under(name, address, offer);
    if (watch.listener < 0)
        return offer;
    struct stat status {};
    if (lstat(name.c_str(), &status) == 0) {
        watch.device = status.st_dev;
        watch.inode = status.st_ino;
    }
    std::error_code error;
    watch.path = std::filesystem::absolute(name, error).string();
    watch.listener_id = host_wait_add_input(watch.listener, accept_watchers);
    watch.flusher_id = host_wait_add_flusher(present_to_watchers, BUSY_UPDATE_PERIOD_MS);
    return WatchOffer::OFFERED;
}

// A last update for every watcher, then the watchers and the socket go.
void watch_presenter_stop()
{
    if (watch.listener < 0)
        return;
    present_to_watchers();
    while (!watch.watchers.empty())
        drop_watcher(watch.watchers.back().get());
    host_wait_remove_flusher(watch.flusher_id);
    host_wait_remove_input(watch.listener_id);
    close(watch.listener);
    struct stat status {};
    if (lstat(watch.path.c_str(), &status) == 0 && status.st_dev == watch.device &&
        status.st_ino == watch.inode)
        unlink(watch.path.c_str());
    watch = WatchPresenter{};
}
