// The caller's input decoder.
//
// Deliberate choices:
// - A sequence is recognised by the byte classes of ANSI X3.64 (parameter
//   and intermediate bytes 20h-3Fh, a final byte 40h-7Eh), not by a list of
//   known keys, so that keys with modifiers ("ESC [ 1 ; 5 A") and keys of
//   terminals nobody has listed are dropped too. Once "ESC [" or "ESC O" has
//   come, the sequence has no time-out: the network may hold its rest back
//   for as long as it likes, and no letter of it is ever a key.
// - A byte that no sequence can hold (a control character, a byte of 80h or
//   more) ends the sequence and is a key itself, so Enter typed after a
//   stray "ESC [" still ends the line.
// - ESC followed by anything but "[" or "O" is the ESC key and then that
//   key, so a caller who presses ESC and types on at once loses nothing.
// - CR LF and CR NUL are one Enter when the LF or NUL comes right after the
//   CR, however long after; the telnet layer does the same on sockets, and
//   doing it twice is harmless.
// - A UTF-8 character that is cut short, overlong, a surrogate or beyond
//   U+10FFFF is "?", as is a character code page 437 lacks; nothing of an
//   invalid character can ever become a control byte.
#include "doorcore/caller_input.h"

#include <optional>

#include "platform/console/code_page_437.h"

namespace {

constexpr std::uint8_t NUL = 0x00;
constexpr std::uint8_t BACKSPACE = 0x08;
constexpr std::uint8_t LINE_FEED = 0x0A;
constexpr std::uint8_t CARRIAGE_RETURN = 0x0D;
constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t DEL = 0x7F;
constexpr std::uint8_t CONTROL_SEQUENCE_INTRODUCER = '[';
constexpr std::uint8_t SINGLE_SHIFT_THREE = 'O';
constexpr std::uint8_t CONSOLE_FUNCTION_INTRODUCER = '[';
constexpr std::uint8_t FIRST_SEQUENCE_BYTE = 0x20;
constexpr std::uint8_t LAST_PARAMETER_BYTE = 0x3F;
constexpr std::uint8_t FIRST_FINAL_BYTE = 0x40;
constexpr std::uint8_t LAST_FINAL_BYTE = 0x7E;
constexpr std::uint8_t FIRST_HIGH_BYTE = 0x80;
constexpr std::uint8_t UNKNOWN_CHARACTER = '?';

constexpr std::uint8_t CONTINUATION_MASK = 0xC0;
constexpr std::uint8_t CONTINUATION_MARK = 0x80;
constexpr std::uint8_t CONTINUATION_BITS = 0x3F;
constexpr char32_t LAST_CODE_POINT = 0x10FFFF;
constexpr char32_t FIRST_SURROGATE = 0xD800;
constexpr char32_t LAST_SURROGATE = 0xDFFF;

// The lead bytes of UTF-8 characters: their range, the bits they carry, the
// bytes that follow, and the smallest code point that needs that length.
struct Utf8Lead {
    std::uint8_t first;
    std::uint8_t last;
    std::uint8_t bits;
    std::uint8_t continuation_bytes;
    char32_t smallest;
};

constexpr std::array<Utf8Lead, 3> UTF8_LEADS = {{
    {0xC2, 0xDF, 0x1F, 1, 0x80},
    {0xE0, 0xEF, 0x0F, 2, 0x800},
    {0xF0, 0xF4, 0x07, 3, 0x10000},
}};

// A decoded key, queued behind any not yet taken.
void push_key(CallerInput& input, std::uint8_t key)
{
    if (input.key_count < input.keys.size())
        input.keys[input.key_count++] = key;
}

// The lead entry of a byte, or none for a byte that cannot begin a character.
const Utf8Lead* utf8_lead(std::uint8_t byte)
{
    for (const Utf8Lead& lead : UTF8_LEADS)
        if (byte >= lead.first && byte <= lead.last)
            return &lead;
    return nullptr;
}

// The first byte of a UTF-8 character; a byte that begins none is "?".
void start_character(CallerInput& input, std::uint8_t byte)
{
    const Utf8Lead* lead = utf8_lead(byte);
    if (lead == nullptr) {
        push_key(input, UNKNOWN_CHARACTER);
        return;
    }
    input.stage = CallerInputStage::UTF8;
    input.code_point = byte & lead->bits;
    input.continuation_bytes_left = lead->continuation_bytes;
    input.lead_index = static_cast<std::uint8_t>(lead - UTF8_LEADS.data());
}

// Whether a finished code point is a character UTF-8 may carry.
bool valid_code_point(char32_t code_point, char32_t smallest)
{
    bool surrogate = code_point >= FIRST_SURROGATE && code_point <= LAST_SURROGATE;
    return code_point >= smallest && code_point <= LAST_CODE_POINT && !surrogate;
}

// A whole character: its code page 437 byte, or "?".
void finish_character(CallerInput& input)
{
    input.stage = CallerInputStage::TEXT;
    char32_t smallest = UTF8_LEADS[input.lead_index].smallest;
    std::optional<std::uint8_t> byte = std::nullopt;
    if (valid_code_point(input.code_point, smallest))
        byte = code_page_437_byte(input.code_point);
    push_key(input, byte ? *byte : UNKNOWN_CHARACTER);
}

// A byte between keys.
void take_text_byte(CallerInput& input, std::uint8_t byte, std::uint64_t now_ms)
{
    bool pair_end = input.after_carriage_return && (byte == LINE_FEED || byte == NUL);
    input.after_carriage_return = byte == CARRIAGE_RETURN;
    if (pair_end)
        return;
    if (byte == ESC) {
        input.stage = CallerInputStage::ESCAPE;
        input.escape_time_ms = now_ms;
    } else if (input.utf8 && byte >= FIRST_HIGH_BYTE) {
        start_character(input, byte);
    } else {
        push_key(input, byte == DEL ? BACKSPACE : byte);
    }
}

// The byte after an ESC: a sequence begins, or the ESC was a key.
void take_escape_byte(CallerInput& input, std::uint8_t byte, std::uint64_t now_ms)
{
    if (byte == CONTROL_SEQUENCE_INTRODUCER || byte == SINGLE_SHIFT_THREE) {
        input.stage = CallerInputStage::SEQUENCE;
        input.sequence_started = false;
        return;
    }
    input.stage = CallerInputStage::TEXT;
    push_key(input, ESC);
    take_text_byte(input, byte, now_ms);
}

// A byte inside a sequence: held, the sequence's end, or a key that ends it.
void take_sequence_byte(CallerInput& input, std::uint8_t byte, std::uint64_t now_ms)
{
    bool first = !input.sequence_started;
    input.sequence_started = true;
    if (first && byte == CONSOLE_FUNCTION_INTRODUCER) {
        input.stage = CallerInputStage::CONSOLE_FUNCTION;
        return;
    }
    if (byte >= FIRST_SEQUENCE_BYTE && byte <= LAST_PARAMETER_BYTE)
        return;
    input.stage = CallerInputStage::TEXT;
    if (byte < FIRST_FINAL_BYTE || byte > LAST_FINAL_BYTE)
        take_text_byte(input, byte, now_ms);
}

// The key byte of "ESC [ [ x": dropped, unless it is no key byte at all.
void take_console_function_byte(CallerInput& input, std::uint8_t byte, std::uint64_t now_ms)
{
    input.stage = CallerInputStage::TEXT;
    if (byte < FIRST_SEQUENCE_BYTE || byte > LAST_FINAL_BYTE)
        take_text_byte(input, byte, now_ms);
}

// A byte inside a UTF-8 character; any other byte cuts it short.
void take_continuation_byte(CallerInput& input, std::uint8_t byte, std::uint64_t now_ms)
{
    if ((byte & CONTINUATION_MASK) != CONTINUATION_MARK) {
        input.stage = CallerInputStage::TEXT;
        push_key(input, UNKNOWN_CHARACTER);
        take_text_byte(input, byte, now_ms);
        return;
    }
    input.code_point = input.code_point << 6 | (byte & CONTINUATION_BITS);
    if (--input.continuation_bytes_left == 0)
        finish_character(input);
}

}  // namespace

// A fresh decoder.
void caller_input_reset(CallerInput& input, bool utf8)
{
    input = CallerInput{};
    input.utf8 = utf8;
}

// One byte from the line.
void caller_input_feed(CallerInput& input, std::uint8_t byte, std::uint64_t now_ms)
{
    switch (input.stage) {
    case CallerInputStage::TEXT:
        take_text_byte(input, byte, now_ms);
        break;
    case CallerInputStage::ESCAPE:
        take_escape_byte(input, byte, now_ms);
        break;
    case CallerInputStage::SEQUENCE:
        take_sequence_byte(input, byte, now_ms);
        break;
    case CallerInputStage::CONSOLE_FUNCTION:
        take_console_function_byte(input, byte, now_ms);
        break;
    case CallerInputStage::UTF8:
        take_continuation_byte(input, byte, now_ms);
        break;
    }
}

// Whether a lone ESC waits for its time-out.
bool caller_input_escape_pending(const CallerInput& input)
{
    return input.stage == CallerInputStage::ESCAPE;
}

// The lone ESC, once nothing has followed it in time, is the ESC key.
void caller_input_expire(CallerInput& input, std::uint64_t now_ms)
{
    if (input.stage != CallerInputStage::ESCAPE || now_ms < input.escape_time_ms + LONE_ESCAPE_MS)
        return;
    input.stage = CallerInputStage::TEXT;
    push_key(input, ESC);
}

// Whether a decoded key is ready.
bool caller_input_ready(const CallerInput& input)
{
    return input.key_count > 0;
}

// The oldest decoded key.
bool caller_input_take(CallerInput& input, std::uint8_t& key)
{
    if (input.key_count == 0)
        return false;
    key = input.keys[0];
    input.keys[0] = input.keys[1];
    --input.key_count;
    return true;
}
