// FTN addresses: zone:net/node.point, with an optional @domain that plays no
// part in comparing them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct FtnAddress {
    std::uint16_t zone = 0;
    std::uint16_t net = 0;
    std::uint16_t node = 0;
    std::uint16_t point = 0;
    friend bool operator==(const FtnAddress&, const FtnAddress&) = default;
};

// "21:1/100.1", "21:1/100", "21:1/100.0" or "21:1/100.1@fsxnet"; none for
// anything else (missing parts, other characters, numbers over 65535).
std::optional<FtnAddress> parse_ftn_address(std::string_view text);

// The 4D form, ".point" only for a point: "21:1/100.1", "21:1/100".
std::string format_ftn_address(const FtnAddress& address);
