// The caller's keys from the bytes of his line. Today's terminals send more
// than one byte for many keys; this decoder turns what they send into the
// single-byte keys the door reads:
// - cursor and function keys (CSI "ESC [" and SS3 "ESC O" sequences, and the
//   Linux console's "ESC [ [ x") are dropped whole, however the network cuts
//   them;
// - a lone ESC is a key once nothing has followed it for LONE_ESCAPE_MS;
// - DEL is Backspace; CR LF and CR NUL are one Enter;
// - for a UTF-8 terminal, each character is its code page 437 byte, and "?"
//   when code page 437 lacks it.
// The decoder is plain state; the clock is given to it, never read by it.
#pragma once

#include <array>
#include <cstdint>

// How long a lone ESC waits for the rest of a sequence before it is a key.
inline constexpr std::uint64_t LONE_ESCAPE_MS = 400;

enum class CallerInputStage : std::uint8_t {
    TEXT,              // between keys
    ESCAPE,            // an ESC, nothing after it yet
    SEQUENCE,          // inside a CSI or SS3 sequence
    CONSOLE_FUNCTION,  // "ESC [ [": one more byte belongs to the key
    UTF8,              // inside a multi-byte UTF-8 character
};

struct CallerInput {
    bool utf8 = false;  // the caller's terminal sends UTF-8
    CallerInputStage stage = CallerInputStage::TEXT;
    bool sequence_started = false;  // a byte has followed the sequence's introducer
    bool after_carriage_return = false;
    std::uint64_t escape_time_ms = 0;
    char32_t code_point = 0;
    std::uint8_t continuation_bytes_left = 0;
    std::uint8_t lead_index = 0;  // which kind of lead byte began the character
    std::array<std::uint8_t, 2> keys{};  // decoded, not yet taken
    std::uint8_t key_count = 0;
};

// A decoder at the start of a line, for a UTF-8 terminal or not.
void caller_input_reset(CallerInput& input, bool utf8);
// One byte from the line, at the given time. Give it only while no key is
// ready: a byte yields at most two keys.
void caller_input_feed(CallerInput& input, std::uint8_t byte, std::uint64_t now_ms);
// A lone ESC waits for its time-out (only then does the time matter).
bool caller_input_escape_pending(const CallerInput& input);
// The lone ESC becomes a key once its time-out has passed.
void caller_input_expire(CallerInput& input, std::uint64_t now_ms);
// A decoded key is ready.
bool caller_input_ready(const CallerInput& input);
// Takes the next decoded key, if one is ready.
bool caller_input_take(CallerInput& input, std::uint8_t& key);
