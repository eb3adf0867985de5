// The text of an echomail message: the AREA line, kludges, the body, the
// tear line and the origin line, and what an import needs from a text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ftn/ftn_address.h"

// A message the wall writes.
struct OutgoingEchomail {
    std::string area;
    FtnAddress origin;
    std::uint32_t serial = 0;    // the MSGID's number
    std::string time_zone;       // TZUTC value: "0100", "-0500"
    std::string origin_name;     // the board's name for the origin line
    std::vector<std::string> body_lines;
};

// What an import reads from a message's text.
struct IncomingEchomail {
    std::string area;                          // upper case, empty for netmail
    std::string msgid;                         // the MSGID kludge's value, as written
    std::optional<FtnAddress> msgid_address;
    std::optional<FtnAddress> origin_address;  // from the origin line
    std::vector<std::string> body_lines;       // neither kludge, tear, origin nor SEEN-BY
};

// "AREA:", MSGID, CHRS CP437, TZUTC and PID kludges, the body, the tear line
// and the origin line of the wall's address, every line ended by CR. The
// origin line is cut to 79 characters by shortening the board's name.
std::string echomail_text(const OutgoingEchomail& message);

// Reads a message text; CR LF counts as one line end. Lines are decoded to
// code page 437 by the CHRS kludge (UTF-8 and LATIN-1 are translated, a
// character code page 437 lacks becomes "?"; other sets are taken as they
// are).
IncomingEchomail read_echomail_text(std::string_view text);

// "21:1/100.1 2a288900" for the address and serial.
std::string msgid_text(const FtnAddress& origin, std::uint32_t serial);
