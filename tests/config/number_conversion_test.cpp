// The number conversion: every form a word may take, and the cut to the
// field width that callers make.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "config/number_conversion.h"

namespace {

// Runs a table of words through text_to_number, one parameterised test for each entry, then checks
// separately what is left when a caller narrows the result.
struct NumberCase {
    const char* text;
    std::int32_t value;
};

// A sign comes before the $ of a hexadecimal number, so "-$10" is -16. Blanks around the word are
// ignored, but a blank inside it, a stray character or a value beyond 32 signed bits gives 0, not
// a partial or wrapped number.
constexpr NumberCase NUMBER_CASES[] = {
    {"0", 0},
    {"38400", 38400},
    {"+17", 17},
    {"-5", -5},
    {"   42", 42},
    {"$2F8", 0x2F8},
    {"$2f8", 0x2F8},
    {"-$10", -16},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"2147483648", 0},
    {"99999999999999999999", 0},
    {"$80000000", 0},
    {"", 0},
    {"   ", 0},
    {"+", 0},
    {"$", 0},
    {"12 ", 12},
    {"  60   ", 60},
    {"$1F ", 31},
    {"1 2", 0},
    {"- 5", 0},
    {"12a", 0},
    {"1.5", 0},
    {"$$2F8", 0},
    {"2F8", 0},
    {"LOCAL", 0},
};

void PrintTo(const NumberCase& entry, std::ostream* stream)
{
    *stream << '"' << entry.text << '"';
}

class NumberConversion : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberConversion, ReadsWholeWords)
{
    EXPECT_EQ(text_to_number(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Words, NumberConversion, ::testing::ValuesIn(NUMBER_CASES));

TEST(NumberConversionWidth, CallersKeepTheLowBits)
{
    // 258 is 0x102, so a byte keeps 2.
    EXPECT_EQ(static_cast<std::uint8_t>(text_to_number("258")), 2);
    EXPECT_EQ(static_cast<std::uint16_t>(text_to_number("65537")), 1);
    EXPECT_EQ(static_cast<std::uint16_t>(text_to_number("-1")), 65535);
}

}  // namespace
