// Tests of the colour-code table and its walk: the fifteen codes, the pieces
// and codes handed over in order, the remainder, and the stripped text.
#include "wall/colour_code_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a walk handed over, as one readable trace: pieces in quotes, codes as
// <c>, the remainder after "|".
std::string walk_trace(std::string_view text)
{
    std::string trace;
    const std::string_view rest = walk_colour_codes(
        text, [&](std::string_view piece) { trace += "\"" + std::string(piece) + "\""; },
        [&](const ColourCode& code) { trace += std::string("<") + code.code_character + ">"; });
    return trace + "|" + std::string(rest);
}

TEST(ColourCodeTable, FifteenCodesWithTheirColours)
{
    const std::string code_characters = "1234567890!@#$%";
    const int colours[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (std::size_t index = 0; index < code_characters.size(); ++index) {
        const ColourCode* code = find_colour_code(code_characters[index]);
        ASSERT_NE(code, nullptr) << code_characters[index];
        EXPECT_EQ(code->colour, colours[index]) << code_characters[index];
    }
}

TEST(ColourCodeTable, OtherCharactersAreNoCodes)
{
    for (char character : std::string("`aA^&*()-_ \0", 12)) {
        EXPECT_EQ(find_colour_code(character), nullptr) << int(character);
    }
}

struct WalkCase {
    const char* text;
    const char* trace;
};

class ColourCodeWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(ColourCodeWalk, HandsOverPiecesCodesAndRest)
{
    EXPECT_EQ(walk_trace(GetParam().text), GetParam().trace);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ColourCodeWalk,
    testing::Values(
        WalkCase{"", "|"},
        WalkCase{"1 plain text", "|1 plain text"},
        WalkCase{"`$Enter", "<$>|Enter"},
        WalkCase{" `![`$A`!] Add", "\" \"<!>\"[\"<$>\"A\"<!>|] Add"},
        WalkCase{"line`4", "\"line\"<4>|"},
        WalkCase{"`1`2x", "<1><2>|x"},
        // A grave accent without a code goes with the character after it.
        WalkCase{"ab`xcd", "\"ab\"|cd"},
        WalkCase{"ab`xcd`5ef", "\"ab\"\"cd\"<5>|ef"},
        WalkCase{"ab``1c", "\"ab\"|1c"},
        WalkCase{"ab`", "\"ab\"|"},
        WalkCase{"`", "|"}));

struct StripCase {
    const char* text;
    const char* plain;
};

class ColourCodeStrip : public testing::TestWithParam<StripCase> {};

TEST_P(ColourCodeStrip, DropsEveryAccentWithTheNextCharacter)
{
    EXPECT_EQ(strip_colour_codes(GetParam().text), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ColourCodeStrip,
    testing::Values(
        StripCase{"", ""},
        StripCase{"no codes 123", "no codes 123"},
        StripCase{"                     `![`$A`!]    -    Add a Line",
                  "                     [A]    -    Add a Line"},
        StripCase{"`1`2x", "x"},
        StripCase{"a`xb", "ab"},
        StripCase{"a``b", "ab"},
        StripCase{"end`", "end"}));

}  // namespace
