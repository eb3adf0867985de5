// ARCmail bundles in ZIP form: the packets one archive holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether the bytes begin with the ZIP magic "PK\3\4".
bool is_zip_bundle(std::string_view bytes);

struct BundledPacket {
    std::string name;
    std::string bytes;
};

struct BundleReading {
    std::vector<BundledPacket> packets;  // every entry read whole, in order
    std::string error;                   // empty when the whole archive was read
};

// The entries of a ZIP archive held in memory. An entry over the size
// limit, one that does not unpack, or an archive that does not open is an
// error; the entries read before it are still given.
BundleReading read_zip_bundle(std::string_view bytes);

// The largest entry taken (a packet of wall lines is a few kilobytes).
inline constexpr std::size_t BUNDLE_ENTRY_LIMIT = 16 * 1024 * 1024;
