// Connecting to the BBS's listener. Deliberate choices:
// - The port is split off at the last colon, so "[::1]:2323" and
//   "bbs.example:2323" both work; the host goes to getaddrinfo as written,
//   and each address it gives is tried in turn.
// - Each attempt is bounded (CONNECT_TIMEOUT_MS): the listener is the BBS's
//   own and answers at once when it is there, so a long wait only keeps a
//   caller looking at nothing.
// - TCP_NODELAY: the door writes in blocks already, and a typed key's echo
//   must not wait for the caller's acknowledgement.
#include "platform/host/connect_back.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int CONNECT_TIMEOUT_MS = 5000;

struct HostAndPort {
    std::string host;
    std::string port;
};

// HOST and PORT of "HOST:PORT"; brackets around the host are taken off.
HostAndPort split_host_and_port(const std::string& text)
{
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return {text, ""};
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return {host, text.substr(colon + 1)};
}

// Waits for a non-blocking connect to finish; 0 or the error number.
int finish_connect(int fd)
{
    pollfd watched{fd, POLLOUT, 0};
    int ready = 0;
    do {
        ready = poll(&watched, 1, CONNECT_TIMEOUT_MS);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return ETIMEDOUT;
    int error = 0;
    socklen_t length = sizeof error;
    if (ready < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

// One address: the connected socket, or -1 with errno set.
int connect_to(const addrinfo& address)
{
    int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    address.ai_protocol);
    if (fd < 0)
        return -1;
    int error = 0;
    if (connect(fd, address.ai_addr, address.ai_addrlen) != 0)
        error = errno == EINPROGRESS ? finish_connect(fd) : errno;
    if (error != 0) {
        close(fd);
        errno = error;
        return -1;
    }
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

}  // namespace

// Connects to the listener named.
int connect_back(const std::string& host_and_port, std::string& failure)
{
    HostAndPort target = split_host_and_port(host_and_port);
    if (target.host.empty() || target.port.empty()) {
        failure = "no host and port";
        return -1;
    }
    addrinfo wanted{};
    wanted.ai_family = AF_UNSPEC;
    wanted.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    int lookup = getaddrinfo(target.host.c_str(), target.port.c_str(), &wanted, &addresses);
    if (lookup != 0) {
        failure = gai_strerror(lookup);
        return -1;
    }
    int fd = -1;
    int last_error = 0;
    for (addrinfo* address = addresses; address != nullptr && fd < 0; address = address->ai_next) {
        fd = connect_to(*address);
        last_error = errno;
    }
    freeaddrinfo(addresses);
    if (fd < 0)
        failure = std::strerror(last_error);
    return fd;
}
