// The UTF-8 test's cursor-position reports.
//
// Deliberate choices: the reports are taken out of the caller's answers
// before the RIP reply sees them, so what the RIP detection counts and
// decides is what it would have been without the test. A held text that
// turns out to be no report goes back to the answers whole, so nothing a
// terminal sends is lost. Only the difference of the two columns counts,
// wherever the cursor stood.
#include "console/utf8_probe.h"

#include <cctype>

namespace {

constexpr char ESC = 27;
constexpr char INTRODUCER = '[';
constexpr char SEPARATOR = ';';
constexpr char FINAL = 'R';
constexpr std::size_t LONGEST_REPORT = 16;
constexpr int LARGEST_POSITION = 9999;
constexpr int UTF8_WIDTH = 1;

// A decimal digit.
bool is_digit(char character)
{
    return std::isdigit(static_cast<unsigned char>(character)) != 0;
}

enum class ReportShape { NOT_A_REPORT, UNFINISHED, WHOLE };

// Whether the text is a report, the start of one, or neither; a whole
// report's column is put in column.
ReportShape report_shape(std::string_view text, int& column)
{
    if (text.size() > LONGEST_REPORT || text[0] != ESC)
        return ReportShape::NOT_A_REPORT;
    if (text.size() == 1)
        return ReportShape::UNFINISHED;
    if (text[1] != INTRODUCER)
        return ReportShape::NOT_A_REPORT;
    std::size_t position = 2;
    int fields = 0;
    column = 0;
    while (position < text.size()) {
        std::size_t digits_start = position;
        while (position < text.size() && is_digit(text[position]) && column <= LARGEST_POSITION)
            column = column * 10 + (text[position++] - '0');
        if (position == text.size())
            return ReportShape::UNFINISHED;
        char end = text[position++];
        bool ends_field = position - 1 > digits_start;
        if (!ends_field || end != (fields == 0 ? SEPARATOR : FINAL))
            return ReportShape::NOT_A_REPORT;
        if (++fields == 2)
            return position == text.size() ? ReportShape::WHOLE : ReportShape::NOT_A_REPORT;
        column = 0;
    }
    return ReportShape::UNFINISHED;
}

// A whole report's column, kept when it is one of the first two.
void record_column(CursorReports& reports, int column)
{
    if (reports.count < static_cast<int>(reports.columns.size()))
        reports.columns[reports.count++] = column;
}

}  // namespace

// One byte of the caller's answers.
void cursor_reports_take(CursorReports& reports, std::uint8_t byte, std::string& others)
{
    char character = static_cast<char>(byte);
    if (reports.held.empty() && character != ESC) {
        others += character;
        return;
    }
    reports.held += character;
    int column = 0;
    switch (report_shape(reports.held, column)) {
    case ReportShape::UNFINISHED:
        return;
    case ReportShape::WHOLE:
        record_column(reports, column);
        reports.held.clear();
        return;
    case ReportShape::NOT_A_REPORT:
        reports.held.pop_back();
        others += reports.held;
        reports.held.clear();
        cursor_reports_take(reports, byte, others);
        return;
    }
}

// The held bytes, given back.
void cursor_reports_release(CursorReports& reports, std::string& others)
{
    others += reports.held;
    reports.held.clear();
}

// Both reports in, nothing held.
bool cursor_reports_complete(const CursorReports& reports)
{
    return reports.count == static_cast<int>(reports.columns.size()) && reports.held.empty();
}

// One cell between the two reports: a UTF-8 terminal.
bool cursor_reports_say_utf8(const CursorReports& reports)
{
    return reports.count == 2 && reports.columns[1] - reports.columns[0] == UTF8_WIDTH;
}
