// The drop-file fixtures of the end-to-end runs.
//
// Deliberate choices:
// - Every file carries the lines its package writes around the ones the door
//   reads (city, password, dates, paths), so a reader that counts lines wrong
//   picks up something visibly wrong instead of an empty line.
// - The names are given in mixed case where the packages keep the case, so
//   the sysop's status line shows whether the door upper-cases them.
// - The PCBOARD.SYS records are built byte by byte at the offsets PCBoard
//   uses, with the neighbouring fields filled in; the version 12 times are
//   real MBF numbers.
#include "tests/e2e/drop_files.h"

#include <bit>
#include <cstdint>

namespace {

constexpr std::size_t PCBOARD_RECORD_SIZE = 128;
constexpr std::size_t PCBOARD_15_SIZE = 384;
constexpr int MBF_EXPONENT_BIAS = 128;
constexpr std::uint32_t MBF_MANTISSA_BITS = 24;
constexpr std::uint32_t MBF_SIGN_BIT = 0x800000;

// PCBoard 12 times in seconds: logged on at noon with an hour allowed, ten
// minutes used when the door starts, so the door grants 50 minutes.
constexpr std::uint32_t PCB12_LOGON_SECONDS = 43200;
constexpr std::uint32_t PCB12_ALLOWANCE_SECONDS = 3600;
constexpr std::uint32_t PCB12_NOW_SECONDS = 43800;
constexpr std::int16_t PCB14_MINUTES_LEFT = 45;

// A text cut or padded with blanks to a field's width.
std::string field(std::string_view text, std::size_t width)
{
    std::string padded(text.substr(0, width));
    padded.resize(width, ' ');
    return padded;
}

// Puts bytes into a record at an offset.
void put(std::string& record, std::size_t offset, std::string_view bytes)
{
    record.replace(offset, bytes.size(), bytes);
}

// A little-endian 16-bit integer.
std::string int16(std::int16_t value)
{
    auto bits = static_cast<std::uint16_t>(value);
    return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

// A whole number below 2^24 in Microsoft Binary Format single precision:
// mantissa bytes low first with the sign in place of the implicit 1,
// then the exponent; 0 is all zeros.
std::string mbf_single(std::uint32_t whole)
{
    if (whole == 0)
        return std::string(4, '\0');
    auto exponent = static_cast<std::uint32_t>(std::bit_width(whole));
    std::uint32_t mantissa = (whole << (MBF_MANTISSA_BITS - exponent)) & ~MBF_SIGN_BIT;
    return {static_cast<char>(mantissa & 0xFF), static_cast<char>((mantissa >> 8) & 0xFF),
            static_cast<char>(mantissa >> 16),
            static_cast<char>(MBF_EXPONENT_BIAS + exponent)};
}

}  // namespace

// Lines with CR LF.
std::string dos_lines(const std::vector<std::string_view>& lines)
{
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// DOOR.SYS, the 52-line layout.
DropFile door_sys(std::string_view full_name, int minutes_left, bool short_form)
{
    std::string minutes = std::to_string(minutes_left);
    std::string seconds = std::to_string(minutes_left * 60);
    std::vector<std::string_view> lines = {
        "COM1:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", full_name,
        "Springfield, IL", "555-555-1212", "555-555-3434", "SECRET", "100", "42",
        "03/07/95", seconds, minutes, "GR", "25", "Y", "1,2,3,4,5,6,7", "7",
        "12/31/99", "17", "Y", "0", "0", "0", "9999",
        "03/06/95", "C:\\BBS\\FILES\\", "C:\\BBS\\MSGS\\", "Sam Sysop", "Dan",
        "00:05", "Y", "Y", "Y", "14", "999", "03/01/95", "12:00", "12:05",
        "32768", "0", "0", "0", "Just a caller", "0", "0"};
    if (short_form)
        lines.resize(31);
    return {"DOOR.SYS", dos_lines(lines)};
}

// DORINFOn.DEF as QuickBBS and RBBS write it.
DropFile dorinfo_def(int node, std::string_view first_name, std::string_view last_name,
                     int graphics)
{
    std::string graphics_line = std::to_string(graphics);
    return {"DORINFO" + std::to_string(node) + ".DEF",
            dos_lines({"THE DEMO BOARD", "SAM", "SYSOP", "COM1", "38400 BAUD,N,8,1", " 0",
                       first_name, last_name, "SPRINGFIELD, IL", graphics_line, "100", "60",
                       "-1"})};
}

// CHAIN.TXT of WWIV: alias on line 2, the real name on line 3.
DropFile chain_txt(std::string_view alias)
{
    return {"CHAIN.TXT",
            dos_lines({"17", alias, "Real Name Here", "", "27", "M", "0.00", "03/06/95", "80",
                       "25", "50", "0", "0", "1", "1", "      3600.00",
                       "C:\\WWIV\\GFILES\\", "C:\\WWIV\\DATA\\", "NODE1.LOG", "38400", "1",
                       "The Demo Board", "Sam Sysop", "43200", "3600", "0", "0", "0", "0",
                       "8N1", "38400"})};
}

// CALLINFO.BBS of Wildcat! 2.
DropFile callinfo_bbs(std::string_view full_name)
{
    return {"CALLINFO.BBS",
            dos_lines({full_name, "SPRINGFIELD, IL", "3", "40", "50", "COLOR", "SECRET",
                       "42", "45", "12:00", "555-555-1212", "03/07/95", "60", "0", "0", "0",
                       "0", "0", "0", "100", "0", "0", "0", "0", "8", "N", "1", "REMOTE",
                       "COM1", "03/07/95", "38400", "N"})};
}

// PCBOARD.SYS of PCBoard 12.
DropFile pcboard_sys_12(std::string_view full_name)
{
    std::string record(PCBOARD_RECORD_SIZE, '\0');
    put(record, 0, "-1 0 0-1 ");           // display, printer, page bell, alarm, sysop next
    put(record, 10, "9600");               // speed
    put(record, 14, field(full_name, 25));
    put(record, 39, field("SECRET", 12));  // password
    put(record, 51, int16(42));            // user record
    put(record, 56, "-1");                 // graphics: the "1" at 57 means ANSI
    put(record, 58, "03-07-95");
    put(record, 66, field("12:00", 6));
    put(record, 72, mbf_single(PCB12_LOGON_SECONDS));
    put(record, 76, mbf_single(PCB12_ALLOWANCE_SECONDS));
    put(record, 80, mbf_single(PCB12_NOW_SECONDS));
    put(record, 84, field("C:\\PCB\\", 32));
    return {"PCBOARD.SYS", record};
}

// PCBOARD.SYS of PCBoard 14 and 15.
DropFile pcboard_sys_14(std::string_view first_name, std::string_view full_name,
                        bool version_15)
{
    std::string record(PCBOARD_RECORD_SIZE, '\0');
    put(record, 0, "-1 0 0-1 -1");         // display .. error corrected
    put(record, 11, "Y");                  // graphics
    put(record, 12, "U");                  // node chat
    put(record, 13, "38400");              // computer-to-modem speed
    put(record, 18, "38400");              // connect speed
    put(record, 23, int16(42));            // user record
    put(record, 25, field(first_name, 15));
    put(record, 40, field("SECRET", 12));
    put(record, 52, int16(15));            // minutes on so far
    put(record, 56, "12:00");
    put(record, 61, int16(60));            // time limit
    put(record, 84, field(full_name, 25));
    put(record, 109, int16(PCB14_MINUTES_LEFT));
    put(record, 111, "\x01");              // node
    put(record, 112, "02:00");             // event time
    put(record, 125, "1");                 // COM1
    if (version_15) {
        record.resize(PCBOARD_15_SIZE, '\0');
        put(record, 128, field("The Caller's Alias", 25));
    }
    return {"PCBOARD.SYS", record};
}

// INFO.BBS of Phoenix.
DropFile info_bbs(std::string_view full_name)
{
    return {"INFO.BBS",
            dos_lines({full_name, "38400", "1", "50", "FALSE", "12:00", "45", "TRUE",
                       "SPRINGFIELD, IL"})};
}

// SFDOORS.DAT of Spitfire.
DropFile sfdoors_dat(std::string_view full_name)
{
    return {"SFDOORS.DAT",
            dos_lines({"42", full_name, "SECRET", "FIRST", "38400", "1", "60", "43200",
                       "C:\\SF\\", "TRUE", "50", "0", "0", "0", "FALSE", "0", "0", "0",
                       "0", "FALSE", "38400"})};
}

// JUMPER.DAT of 2AM.
DropFile jumper_dat(std::string_view first_name, std::string_view last_name)
{
    return {"JUMPER.DAT",
            dos_lines({"The Demo Board", "Sam", "Sysop", "42", first_name, last_name,
                       "SPRINGFIELD, IL", "60", "1", "38400", "50", "0", "0", "0", "FALSE",
                       "TRUE", "80", "25"})};
}

// TRIBBS.SYS of TriBBS.
DropFile tribbs_sys(std::string_view full_name, int node)
{
    std::string node_line = std::to_string(node);
    return {"TRIBBS.SYS",
            dos_lines({"42", full_name, "SECRET", "50", "Y", "Y", "60", "555-555-1212",
                       "SPRINGFIELD, IL", "01/01/70", node_line, "1", "38400", "38400", "Y",
                       "Y", "The Demo Board", "Sam Sysop", "Alias"})};
}
