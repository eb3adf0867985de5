// The caller's end of a socket pair whose other end a test hands to the door
// as a line ("fd:N", see device()). The door's end stays open as long as the
// caller does, as a BBS's descriptor would.
#pragma once

#include <string>
#include <string_view>

class SocketCaller {
public:
    SocketCaller();
    ~SocketCaller();  // closes both ends; the door's line must be closed first
    SocketCaller(const SocketCaller&) = delete;
    SocketCaller& operator=(const SocketCaller&) = delete;

    // The door's end, as the control file or comm.devices names a line.
    std::string device() const;
    void type(std::string_view bytes);
    std::string received();  // everything the door has sent since the last call
    void hang_up();          // the door sees the carrier drop

private:
    int caller_fd_ = -1;
    int door_fd_ = -1;
};
