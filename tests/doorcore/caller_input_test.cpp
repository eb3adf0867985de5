// The caller input decoder over the bytes today's terminals send: escape
// sequences dropped however they are cut, the lone ESC after its time-out,
// DEL, CR LF and CR NUL, and UTF-8 characters as code page 437 bytes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "doorcore/caller_input.h"
#include "doorcore/caller_utf8.h"

namespace {

constexpr std::uint64_t START_MS = 1000;

// Feeds the bytes one at a time at the given time, taking the keys as they
// come; the bytes are fed only while no key is ready, as the door does.
std::string feed(CallerInput& input, std::string_view bytes, std::uint64_t now_ms)
{
    std::string keys;
    std::uint8_t key = 0;
    for (char byte : bytes) {
        while (caller_input_take(input, key))
            keys += static_cast<char>(key);
        caller_input_feed(input, static_cast<std::uint8_t>(byte), now_ms);
    }
    while (caller_input_take(input, key))
        keys += static_cast<char>(key);
    return keys;
}

// The keys of the bytes, a lone ESC at their end timed out.
std::string keys_of(std::string_view bytes, bool utf8)
{
    CallerInput input;
    caller_input_reset(input, utf8);
    std::string keys = feed(input, bytes, START_MS);
    caller_input_expire(input, START_MS + LONE_ESCAPE_MS);
    return keys + feed(input, "", START_MS + LONE_ESCAPE_MS);
}

struct DecoderCase {
    const char* name;
    std::string_view bytes;
    std::string_view keys;
    bool utf8 = false;
};

// The keys today's terminals send, beside the single-byte keys the door has
// always read.
const DecoderCase DECODER_CASES[] = {
    {"PlainKeysPass", "aZ9 \b\t\x01\x03", "aZ9 \b\t\x01\x03"},
    {"CodePage437BytesPassForACodePage437Terminal", "\x82\xb1\xff", "\x82\xb1\xff"},
    {"UpArrowIsNoMenuLetter", "\x1b[Aa", "a"},
    {"CursorKeysInApplicationMode", "\x1bOA\x1bOB\x1bOC\x1bODx", "x"},
    {"FunctionKeysOfEachForm", "\x1bOP\x1b[11~\x1b[[A\x1b[21~y", "y"},
    {"HomeEndPageKeys", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[2~\x1b[3~z", "z"},
    {"KeysWithModifiers", "\x1b[1;5A\x1b[1;2P\x1b[15;3~\x1bO2Qk", "k"},
    {"CursorPositionReport", "\x1b[24;80Rq", "q"},
    {"LoneEscapeAfterItsTimeOut", "\x1b", "\x1b"},
    {"EscapeThenAKeyIsBoth", "\x1bq", "\x1bq"},
    {"TwoEscapes", "\x1b\x1b", "\x1b\x1b"},
    {"EnterInsideAStraySequenceStillEnters", "\x1b[1\rw", "\rw"},
    {"DeleteIsBackspace", "ab\x7f\x7f", "ab\b\b"},
    {"CarriageReturnLineFeedIsOneEnter", "a\r\nb", "a\rb"},
    {"CarriageReturnNulIsOneEnter", std::string_view("a\r\0b", 4), "a\rb"},
    {"TwoEntersStayTwo", "\r\r\n\r", "\r\r\r"},
    {"LoneLineFeedStays", "a\nb", "a\nb"},
    {"Utf8LettersAndBlocks", "\xc3\xa9\xc3\xbc\xe2\x96\x92\xe2\x94\x80", "\x82\x81\xb1\xc4", true},
    {"Utf8CharacterCodePage437LacksIsAQuestionMark", "\xe2\x82\xac\xf0\x9f\x98\x80!", "?" "?!", true},
    {"Utf8InvalidBytesAreQuestionMarks", "\x80\xc0\xaf\xff\xed\xa0\x80", "?????", true},
    {"Utf8OverlongEscapeNeverActs", "\xc1\x9b\xe0\x80\x9b[A", "???[A", true},
    {"Utf8CharacterCutShortByAKey", "\xc3q\xe2\x96\r", "?q?\r", true},
    {"Utf8TerminalsSequencesToo", "\x1b[A\xc3\xa9", "\x82", true},
};

class DecoderCases : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(DecoderCases, KeysAreTheDoorsSingleBytes)
{
    const DecoderCase& decoder_case = GetParam();
    EXPECT_EQ(keys_of(decoder_case.bytes, decoder_case.utf8), decoder_case.keys);
}

INSTANTIATE_TEST_SUITE_P(CallerInput, DecoderCases, ::testing::ValuesIn(DECODER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Every sequence, cut at every place, a long pause after each cut that does
// not leave the ESC alone: nothing of it is a key.
TEST(CallerInput, SequencesCutAnywhereAreDropped)
{
    constexpr std::string_view SEQUENCES[] = {"\x1b[A", "\x1bOP", "\x1b[15;2~", "\x1b[[B"};
    constexpr std::uint64_t LONG_PAUSE_MS = 60000;
    for (std::string_view sequence : SEQUENCES) {
        for (std::size_t cut = 1; cut < sequence.size(); ++cut) {
            SCOPED_TRACE(std::string(sequence.substr(1)) + " cut at " + std::to_string(cut));
            CallerInput input;
            caller_input_reset(input, false);
            std::uint64_t pause = cut == 1 ? LONE_ESCAPE_MS - 1 : LONG_PAUSE_MS;
            std::string keys = feed(input, sequence.substr(0, cut), START_MS);
            caller_input_expire(input, START_MS + pause);
            keys += feed(input, std::string(sequence.substr(cut)) + "m", START_MS + pause);
            EXPECT_EQ(keys, "m");
        }
    }
}

TEST(CallerInput, LoneEscapeWaitsForItsTimeOutOnly)
{
    CallerInput input;
    caller_input_reset(input, false);
    std::uint8_t key = 0;
    caller_input_feed(input, 0x1b, START_MS);
    EXPECT_TRUE(caller_input_escape_pending(input));
    caller_input_expire(input, START_MS + LONE_ESCAPE_MS - 1);
    EXPECT_FALSE(caller_input_take(input, key));
    caller_input_expire(input, START_MS + LONE_ESCAPE_MS);
    ASSERT_TRUE(caller_input_take(input, key));
    EXPECT_EQ(key, 0x1b);
    EXPECT_FALSE(caller_input_escape_pending(input));
    EXPECT_FALSE(caller_input_ready(input));
}

TEST(CallerInput, CarriageReturnPairEndsWhateverTheGap)
{
    CallerInput input;
    caller_input_reset(input, false);
    EXPECT_EQ(feed(input, "\r", START_MS), "\r");
    EXPECT_EQ(feed(input, "\n", START_MS + 5000), "");
    EXPECT_EQ(feed(input, "\n", START_MS + 5000), "\n");
}

// What the door sends a UTF-8 caller for each code page 437 byte is what the
// decoder takes back as that byte.
TEST(CallerInput, EveryCodePage437CharacterComesBackAsItsByte)
{
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        std::string_view utf8 = code_page_437_utf8(static_cast<std::uint8_t>(byte));
        EXPECT_GE(utf8.size(), 2u);
        EXPECT_EQ(keys_of(utf8, true), std::string(1, static_cast<char>(byte)));
    }
}

}  // namespace
