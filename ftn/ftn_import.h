// Taking the wall's mail in: the flow files of the wall's address in the
// tosser's outbound, the packets and ZIP bundles they list, and the IBOL
// messages of the area added to the walls and the log.
#pragma once

#include <string_view>

#include "ftn/ftn_export.h"
#include "ftn/ftn_settings.h"
#include "ftn/packet.h"
#include "wall/wall_append.h"

// What one message adds: its lines, and a notice for the sysop when some
// were left out (empty when none were).
struct ImportedMessage {
    MessageLines lines;
    std::string notice;
};

// The lines a message adds to the walls and the log, or none when it is not
// an IBOL message of the area from another system; at most 20 are taken
// from one message. A message without MSGID
// is given one made from what its sender wrote (author, source, Oneliner
// lines), so it too is taken only once, whichever route brought it.
std::optional<ImportedMessage> imported_lines(const FtnSettings& settings, const PackedMessage& message);

// Imports the wall's mail. Every packet that cannot be read is renamed
// ".bad" and named in a message for the sysop, as is anything else that
// stops a file being read; answers true when everything was read.
bool import_ftn_mail(const FtnSettings& settings, const ImportWalls& walls, const FtnStateFiles& state);
