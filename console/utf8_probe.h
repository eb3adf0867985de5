// The test that tells a UTF-8 terminal from a code page 437 or other 8-bit
// one, made while the door waits for the answer to its RIP query: the
// cursor's column is asked for before and after a character that UTF-8 codes
// in two bytes. A UTF-8 terminal draws one cell, an 8-bit one two, and a
// terminal that cannot report its cursor answers nothing and stays 8-bit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Report, "é" in UTF-8, report, then the test character erased again.
inline constexpr std::string_view UTF8_PROBE = "\x1b[6n\xc3\xa9\x1b[6n\r\x1b[K";

// The cursor-position reports ("ESC [ row ; column R") among the caller's
// answers.
struct CursorReports {
    std::string held;  // the start of what may be a report
    std::array<int, 2> columns{};
    int count = 0;
};

// One byte of the caller's answers; every byte that belongs to no report is
// appended to others, in the order it came (a held byte comes out once it is
// plainly no part of a report).
void cursor_reports_take(CursorReports& reports, std::uint8_t byte, std::string& others);
// The bytes still held at the end of the wait, appended to others.
void cursor_reports_release(CursorReports& reports, std::string& others);
// Whether both reports have come, and no byte waits to be told apart.
bool cursor_reports_complete(const CursorReports& reports);
// Whether the reports say the terminal drew the test character in one cell.
bool cursor_reports_say_utf8(const CursorReports& reports);
