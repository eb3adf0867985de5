// The door's code page 437 text as UTF-8 on a UTF-8 caller's line.
//
// Deliberate choices: the UTF-8 forms are worked out once from the code page
// 437 glyph table, so the local screen and the caller's terminal can never
// disagree about a glyph. Bytes below 80h pass unchanged, the control
// characters among them: ESC, CR, LF, BS and BEL must act on the caller's
// terminal, not be drawn as the PC's glyphs for them.
#include "doorcore/caller_utf8.h"

#include <array>
#include <string>

#include "comm/comm.h"
#include "doorcore/door_state.h"
#include "platform/console/code_page_437.h"

namespace {

constexpr std::uint8_t FIRST_HIGH_BYTE = 0x80;
constexpr char32_t LAST_TWO_BYTE_CODE_POINT = 0x7FF;
constexpr std::uint8_t TWO_BYTE_LEAD = 0xC0;
constexpr std::uint8_t THREE_BYTE_LEAD = 0xE0;
constexpr std::uint8_t CONTINUATION_MARK = 0x80;
constexpr std::uint8_t CONTINUATION_BITS = 0x3F;

// A code point of the Basic Multilingual Plane (every glyph of code page 437
// is one) in UTF-8.
std::string utf8_of(char32_t code_point)
{
    auto byte = [](unsigned value) { return static_cast<char>(value); };
    auto continuation = [&](char32_t bits) {
        return byte(CONTINUATION_MARK | (bits & CONTINUATION_BITS));
    };
    if (code_point <= LAST_TWO_BYTE_CODE_POINT)
        return {byte(TWO_BYTE_LEAD | code_point >> 6), continuation(code_point)};
    return {byte(THREE_BYTE_LEAD | code_point >> 12), continuation(code_point >> 6),
            continuation(code_point)};
}

// The UTF-8 forms of all 256 bytes.
const std::array<std::string, 256>& utf8_forms()
{
    static const std::array<std::string, 256> forms = [] {
        std::array<std::string, 256> table;
        for (unsigned byte = 0; byte < table.size(); ++byte)
            table[byte] = byte < FIRST_HIGH_BYTE
                              ? std::string(1, static_cast<char>(byte))
                              : utf8_of(code_page_437_glyph(static_cast<std::uint8_t>(byte)));
        return table;
    }();
    return forms;
}

}  // namespace

// The UTF-8 form of a byte.
std::string_view code_page_437_utf8(std::uint8_t byte)
{
    return utf8_forms()[byte];
}

// A byte of the door's text, in the caller's character set.
void send_caller_byte(std::uint8_t byte)
{
    if (!door.caller_utf8 || byte < FIRST_HIGH_BYTE) {
        comm_send_char(byte);
        return;
    }
    for (char utf8_byte : code_page_437_utf8(byte))
        comm_send_char(static_cast<std::uint8_t>(utf8_byte));
}
