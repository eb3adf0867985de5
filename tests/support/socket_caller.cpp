// The socket-pair caller of the in-process tests.
#include "tests/support/socket_caller.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/host/host_wait.h"

// A socket pair; the caller's end reads without blocking.
SocketCaller::SocketCaller()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        throw std::runtime_error("socketpair failed");
    caller_fd_ = ends[0];
    door_fd_ = ends[1];
    fcntl(caller_fd_, F_SETFL, fcntl(caller_fd_, F_GETFL) | O_NONBLOCK);
}

// Closes both ends.
SocketCaller::~SocketCaller()
{
    hang_up();
    close(door_fd_);
}

// The door's end as a line name.
std::string SocketCaller::device() const
{
    return "fd:" + std::to_string(door_fd_);
}

// Bytes from the caller's terminal to the door.
void SocketCaller::type(std::string_view bytes)
{
    ssize_t written = write(caller_fd_, bytes.data(), bytes.size());
    EXPECT_EQ(written, static_cast<ssize_t>(bytes.size()));
}

// What the door has sent, after it has handed over all it gathered.
std::string SocketCaller::received()
{
    host_flush();
    std::string bytes;
    char buffer[4096];
    for (ssize_t count; (count = read(caller_fd_, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(count));
    return bytes;
}

// The caller's end closes.
void SocketCaller::hang_up()
{
    if (caller_fd_ >= 0)
        close(caller_fd_);
    caller_fd_ = -1;
}
