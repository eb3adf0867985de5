// FTN addresses in their text form.
//
// Deliberate: a node may be written with or without ".0" (tossers write
// both), and a domain is accepted and dropped, since every address the wall
// deals with lies in its one network.
#include "ftn/ftn_address.h"

#include <charconv>

namespace {

// A decimal number of 1 to 5 digits up to 65535 at the front of the text,
// followed by the separator (or the end when the separator is 0); the text
// moves past both.
bool take_number(std::string_view& text, char separator, std::uint16_t& number)
{
    const char* end = text.data() + text.size();
    unsigned value = 0;
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop == text.data() || value > 0xFFFF) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(stop - text.data()));
    if (separator != 0) {
        if (text.empty() || text.front() != separator) {
            return false;
        }
        text.remove_prefix(1);
    }
    number = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

// The address of the text, or none.
std::optional<FtnAddress> parse_ftn_address(std::string_view text)
{
    text = text.substr(0, text.find('@'));
    FtnAddress address;
    if (!take_number(text, ':', address.zone) || !take_number(text, '/', address.net)) {
        return std::nullopt;
    }
    const bool has_point = text.find('.') != std::string_view::npos;
    if (!take_number(text, has_point ? '.' : 0, address.node) ||
        (has_point && !take_number(text, 0, address.point)) || !text.empty()) {
        return std::nullopt;
    }
    return address;
}

// The 4D text of the address.
std::string format_ftn_address(const FtnAddress& address)
{
    std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                       std::to_string(address.node);
    if (address.point != 0) {
        text += "." + std::to_string(address.point);
    }
    return text;
}
