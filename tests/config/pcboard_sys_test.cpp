// PCBOARD.SYS in both layouts, built byte by byte by the tests, with the
// MBF times of version 12 both as known byte patterns and encoded.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "config/drop_file.h"
#include "tests/config/config_fixture.h"

namespace {

// A 128-byte PCBOARD.SYS record, blank-filled as PCBoard pads it.
class PcboardRecord {
public:
    // Fields that a test doesn't set stay blank, not zero.
    PcboardRecord() { bytes_.fill(' '); }

    // Overwrites just the characters given and leaves the rest of the field, so a shorter text
    // keeps the tail of an earlier one. The text must end within the 128 bytes. Returning the
    // record lets a test chain changes onto a ready-made one, where the last write to an offset
    // wins.
    PcboardRecord& text(std::size_t offset, std::string_view text)
    {
        std::copy(text.begin(), text.end(), bytes_.begin() + offset);
        return *this;
    }

    PcboardRecord& byte(std::size_t offset, std::uint8_t value)
    {
        bytes_[offset] = value;
        return *this;
    }

    PcboardRecord& word(std::size_t offset, std::int16_t value)
    {
        // Low byte first: -10 is 0xFFF6 and is stored as F6 FF.
        bytes_[offset] = static_cast<std::uint8_t>(value & 0xFF);
        bytes_[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        return *this;
    }

    // An MBF single: mantissa bytes low first with the sign in the top bit
    // of the third, then the exponent biased by 128.
    PcboardRecord& mbf(std::size_t offset, double value)
    {
        // Zero needs its own pattern. The code below would give it exponent byte 128 over an empty
        // mantissa, which reads as 0.5 because the leading mantissa bit is implied.
        if (value == 0) {
            return mbf_bytes(offset, {0, 0, 0, 0});
        }
        int exponent = 0;
        // The fraction lies from 0.5 up to, but not including, 1. For 600 it is 0.5859375 with
        // exponent 10, so the exponent byte becomes 138, or 0x8A.
        double fraction = std::frexp(std::fabs(value), &exponent);
        // Scaling by 24 bits always sets the top bit: 600 gives 0x960000.
        auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
        // The top bit is implied, so it is masked off and its place holds the sign. For 600, 0x96
        // becomes 0x16, which completes the bytes 00 00 16 8A that Pcboard12 uses as a known
        // pattern.
        std::uint8_t high =
            static_cast<std::uint8_t>(((mantissa >> 16) & 0x7F) | (value < 0 ? 0x80 : 0));
        return mbf_bytes(offset, {static_cast<std::uint8_t>(mantissa & 0xFF),
                                  static_cast<std::uint8_t>((mantissa >> 8) & 0xFF), high,
                                  static_cast<std::uint8_t>(exponent + 128)});
    }

    PcboardRecord& mbf_bytes(std::size_t offset, std::array<std::uint8_t, 4> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + offset);
        return *this;
    }

    // A size below 128 cuts the record short for the error test; it must not exceed 128, the
    // length of the array.
    void write(const std::string& name, std::size_t size = 128) const
    {
        write_file(name, std::string(reinterpret_cast<const char*>(bytes_.data()), size));
    }

private:
    std::array<std::uint8_t, 128> bytes_{};
};

class Pcboard15 : public ConfigTest {
protected:
    Pcboard15() { door.bbs_type = 6; }

    // A remote caller at 2400 on COM2 with ANSI, 77 minutes left.
    static PcboardRecord remote_record()
    {
        // The ANSI flag is at 11, the two speed fields at 13 and 18, the first name at 25, the
        // full name at 84, the minutes at 109, the port digit at 125 and the graphics bits at 127.
        return PcboardRecord()
            .text(11, "Y")
            .text(13, "2400 ")
            .text(18, "2400 ")
            .text(25, "jo")
            .text(84, "jo bloggs")
            .word(109, 77)
            .text(125, "2")
            .byte(127, 0);
    }
};

TEST_F(Pcboard15, RemoteCaller)
{
    remote_record().write("PCBOARD.SYS");
    read_drop_file();
    EXPECT_EQ(door.port_number, 2);
    EXPECT_EQ(door.baud_rate, 2400u);
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
    // No call in remote_record sets a security level, so 50 doesn't come from a field the test
    // filled in.
    EXPECT_EQ(door.security_level, 50);
    EXPECT_EQ(door.time_left_minutes, 77);
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BLOGGS");
    // The screen text is 25 rows that each end in a newline, so this says that nothing at all was
    // printed.
    EXPECT_EQ(screen_text(), std::string(25, '\n'));
}

TEST_F(Pcboard15, LocalCaller)
{
    // "Local" at 18 overrides both the 38400 at 13 and the port digit 1: speed and port come out
    // as 0.
    remote_record().text(13, "38400").text(18, "Local").text(125, "1").write("PCBOARD.SYS");
    read_drop_file();
    EXPECT_EQ(door.baud_rate, 0u);
    EXPECT_EQ(door.port_number, 0);
    EXPECT_TRUE(door.local_mode);
}

TEST_F(Pcboard15, PortZeroOrNotADigitIsLocal)
{
    // The speed field still says 2400 and is kept, so here the port alone makes the caller local.
    for (const char* port : {"0", " ", "X"}) {
        remote_record().text(125, port).write("PCBOARD.SYS");
        read_drop_file();
        EXPECT_EQ(door.port_number, 0) << port;
        EXPECT_EQ(door.baud_rate, 2400u);
        EXPECT_TRUE(door.local_mode) << port;
    }
}

struct GraphicsCase {
    std::uint8_t bbs_type;
    char flag;
    std::uint8_t flag_bits;
    GraphicsMode mode;
};

// Bit value 2 selects RIP ahead of the letter, but only for type 6; type 10 goes by the letter
// alone. 0xFD has every bit set except that one and so stays ANSI.
constexpr GraphicsCase GRAPHICS_CASES[] = {
    {6, 'Y', 0, GRAPHICS_ANSI},    {6, 'N', 0, GRAPHICS_ASCII},  {6, '7', 0, GRAPHICS_ASCII},
    {6, 'X', 0, GRAPHICS_ASCII},   {6, 'N', 2, GRAPHICS_RIP},    {6, 'Y', 0xFF, GRAPHICS_RIP},
    {6, 'Y', 0xFD, GRAPHICS_ANSI}, {10, 'N', 2, GRAPHICS_ASCII}, {10, 'Y', 2, GRAPHICS_ANSI},
};

TEST_F(Pcboard15, GraphicsFlagAndRipBit)
{
    for (const GraphicsCase& entry : GRAPHICS_CASES) {
        door.bbs_type = entry.bbs_type;
        remote_record()
            .text(11, std::string(1, entry.flag))
            .byte(127, entry.flag_bits)
            .write("PCBOARD.SYS");
        read_drop_file();
        EXPECT_EQ(door.graphics_mode, entry.mode)
            << int(entry.bbs_type) << ' ' << entry.flag << ' ' << int(entry.flag_bits);
    }
}

struct NameCase {
    std::string first_field;
    std::string full_field;
    std::string first;
    std::string last;
};

TEST_F(Pcboard15, NameFields)
{
    // The last name comes from the full field after its first word, with the run of blanks
    // skipped. A full field without a blank, such as the 25 Qs, becomes the last name whole. Empty
    // fields give a single blank for each name. The lengths 5 and 11 keep the NULs in the strings.
    const NameCase cases[] = {
        {"ABC", "ABC DE FG", "ABC", "DE FG"},
        {"  Jo", "Jo   Bloggs", "JO", "BLOGGS"},
        {std::string("JO\0\0\0", 5), std::string("JO BLOGGS\0\0", 11), "JO", "BLOGGS"},
        {"JO", std::string(25, 'Q'), "JO", std::string(25, 'Q')},
        {"", "", " ", " "},
    };
    for (const NameCase& entry : cases) {
        // Both fields are blanked first because text() doesn't clear them. Otherwise the empty
        // case would still hold "jo bloggs".
        remote_record()
            .text(25, std::string(15, ' '))
            .text(84, std::string(25, ' '))
            .text(25, entry.first_field)
            .text(84, entry.full_field)
            .write("PCBOARD.SYS");
        read_drop_file();
        EXPECT_EQ(door.user_first_name, entry.first) << entry.full_field;
        EXPECT_EQ(door.user_last_name, entry.last) << entry.full_field;
    }
}

TEST_F(Pcboard15, MinutesAreSigned)
{
    remote_record().word(109, -10).write("PCBOARD.SYS");
    read_drop_file();
    // The cast views the door's minutes as a signed 16-bit value, so a caller who is over time
    // reads as -10.
    EXPECT_EQ(static_cast<std::int16_t>(door.time_left_minutes), -10);

    remote_record().word(109, 1500).write("PCBOARD.SYS");
    // A max_time of 60 caps the 1500 minutes in the file.
    door.max_time = 60;
    read_drop_file();
    EXPECT_EQ(door.time_left_minutes, 60);
}

TEST_F(Pcboard15, FileNameWithoutRegardToCase)
{
    // Type 10 reads the same layout, so the port is found at the same offset.
    door.bbs_type = 10;
    remote_record().write("pcboard.sys");
    read_drop_file();
    EXPECT_EQ(door.port_number, 2);
}

TEST_F(Pcboard15, ShortFileIsRuntimeError100)
{
    // One byte short of a full record is enough to fail the read.
    remote_record().write("PCBOARD.SYS", 127);
    EXPECT_EQ(runtime_error_number([] { read_drop_file(); }), 100);
}

class Pcboard12 : public ConfigTest {
protected:
    Pcboard12()
    {
        door.bbs_type = 4;
        door.port_number = 3;  // from COMPORT: this layout has no port
    }

    // A caller at 9600 with ANSI and 50 minutes (A 600, B 3600, C 1200).
    static PcboardRecord remote_record()
    {
        // The speed code is at 10, the name at 14, the graphics digit at 57 and the three times at
        // 72, 76 and 80. The time left is A + B - C in seconds: 600 + 3600 - 1200 = 3000, or 50
        // minutes.
        return PcboardRecord()
            .text(10, "9 ")
            .text(14, "jo bloggs")
            .text(57, "1")
            .mbf_bytes(72, {0x00, 0x00, 0x16, 0x8A})
            .mbf_bytes(76, {0x00, 0x00, 0x61, 0x8C})
            .mbf_bytes(80, {0x00, 0x00, 0x16, 0x8B});
    }
};

TEST_F(Pcboard12, RemoteCaller)
{
    // Set beforehand to show that reading this layout resets the level to 0.
    door.security_level = 99;
    remote_record().write("PCBOARD.SYS");
    read_drop_file();
    EXPECT_EQ(door.baud_rate, 9600u);
    EXPECT_FALSE(door.local_mode);
    EXPECT_EQ(door.port_number, 3);
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BLOGGS");
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ANSI);
    EXPECT_EQ(door.security_level, 0);
    EXPECT_EQ(door.time_left_minutes, 50);
}

struct SpeedCase {
    const char* code;
    std::uint32_t rate;
    bool local;
};

// One or two characters stand for a speed: "2 " and "24" both mean 2400, and "1 " means 300. An
// unknown code also gives 300, but only "L " makes the caller local.
constexpr SpeedCase SPEED_CASES[] = {
    {"19", 19200, false}, {"12", 1200, false}, {"1 ", 300, false},
    {"2 ", 2400, false},  {"24", 2400, false}, {"48", 4800, false},
    {"96", 9600, false},  {"L ", 300, true},   {"X ", 300, false},
};

TEST_F(Pcboard12, SpeedCodes)
{
    for (const SpeedCase& entry : SPEED_CASES) {
        remote_record().text(10, entry.code).write("PCBOARD.SYS");
        read_drop_file();
        EXPECT_EQ(door.baud_rate, entry.rate) << entry.code;
        EXPECT_EQ(door.local_mode, entry.local) << entry.code;
    }
}

TEST_F(Pcboard12, NameWithNulAndGraphicsZero)
{
    // The explicit length 12 keeps the NUL between the names and the three after them, which must
    // not end up in the last name.
    remote_record()
        .text(14, std::string("JO\0BLOGGS\0\0\0", 12))
        .text(57, "0")
        .write("PCBOARD.SYS");
    read_drop_file();
    EXPECT_EQ(door.user_first_name, "JO");
    EXPECT_EQ(door.user_last_name, "BLOGGS");
    EXPECT_EQ(door.graphics_mode, GRAPHICS_ASCII);
}

struct TimesCase {
    double time_a;
    double allowance;
    double time_c;
    std::uint16_t minutes;
};

// The result is held between 0 and 255: 20000 seconds would be 333 minutes, and 60 - 7200 is
// negative. In the 60.5 case, keeping the fraction would leave 29.5 seconds, which rounds to 0
// minutes and not 1.
constexpr TimesCase TIMES_CASES[] = {
    {600, 3600, 1200, 50}, {0, 20000, 0, 255}, {0, 60, 7200, 0},
    {0, 90, 0, 2},                            // 1.5 rounds away from zero
    {0, 89, 0, 1},         {0, 90, 60.5, 1},  // C's fraction dropped first: 30 s left, half a
                                              // minute
    {-60, 120, 0, 1},      {0, 0, 0, 0},
};

TEST_F(Pcboard12, TimeLeftFormula)
{
    for (const TimesCase& entry : TIMES_CASES) {
        remote_record()
            .mbf(72, entry.time_a)
            .mbf(76, entry.allowance)
            .mbf(80, entry.time_c)
            .write("PCBOARD.SYS");
        read_drop_file();
        EXPECT_EQ(door.time_left_minutes, entry.minutes)
            << entry.time_a << ' ' << entry.allowance << ' ' << entry.time_c;
    }
}

TEST_F(Pcboard12, MissingFile)
{
    // A missing file ends the program with code 0 after a message, unlike the short file, which is
    // a runtime error.
    EXPECT_EQ(program_end_code([] { read_drop_file(); }), 0);
    EXPECT_EQ(console_row_text(1).substr(0, 42), "ERROR: Can't read system file PCBOARD.SYS ");
}

}  // namespace
