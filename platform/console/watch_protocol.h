// What travels on a node's watch socket. The door sends screen updates: the
// rows of its 80 x 25 screen model that changed, the cursor and the bells;
// the watcher sends keys as the PC keyboard gives them (an extended key is 0
// and its scan code), and Ctrl-Break as 0 and 0, the word the PC's keyboard
// buffer holds for it.
#pragma once

#include <sys/un.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/console.h"

constexpr std::uint8_t WATCH_KEY_PREFIX = 0;
constexpr std::uint8_t WATCH_BREAK_SCAN_CODE = 0;

// The address of the socket `name` (relative to the current directory);
// false when the name is too long for one.
bool watch_socket_address(const std::string& name, sockaddr_un& address);

// The update that brings a watcher's screen from `shown` to `screen` (every
// row when `whole`); empty when nothing changed.
std::string watch_screen_update(const ScreenModel& shown, const ScreenModel& screen, bool whole);

// The bytes of an update not yet complete, kept for the next read.
struct WatchUpdateReader {
    std::string pending;
};

// Applies every update completed by `bytes` to `screen`; false when the
// bytes are no updates at all.
bool watch_apply_updates(WatchUpdateReader& reader, std::string_view bytes, ScreenModel& screen);
