// Connect-back: the caller's line of a BBS that cannot hand the door a
// descriptor and listens on a TCP port for the door to connect to instead.
#pragma once

#include <string>

// Connects to "HOST:PORT" (an IPv6 host in brackets) and answers the
// socket, or -1 with the host's reason in failure.
int connect_back(const std::string& host_and_port, std::string& failure);
