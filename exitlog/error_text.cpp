// The run-time error numbers: their class prefixes and their texts, as
// tables.
#include <array>
#include <string_view>

#include "exitlog/exit_report.h"

namespace {

// Turns a run-time error number into one line of text: error_text takes a prefix from the table of
// number ranges, then appends the wording from the table of meanings or, failing that, the number
// itself. The two lookups are independent, so a number can have a class and yet no wording. Both
// tables are constants, and nothing is kept between calls.
struct ErrorClass {
    int first;
    int last;
    std::string_view prefix;  // exactly 16 characters
};

// Both bounds are inclusive and the ranges do not overlap, so the order of the rows does not
// affect the result.
constexpr std::array<ErrorClass, 4> ERROR_CLASSES = {{
    {1, 99, "DOS ERROR      :"},
    {100, 149, "I/O ERROR      :"},
    {150, 199, "CRITICAL ERROR :"},
    {200, 249, "FATAL ERROR    :"},
}};

constexpr std::string_view UNKNOWN_ERROR_PREFIX = "UNKNOWN ERROR  :";

struct ErrorMeaning {
    int number;
    std::string_view text;
};

// The size must match the rows: a surplus row does not compile, while a missing one leaves a
// zero-filled entry that would give number 0 an empty text.
constexpr std::array<ErrorMeaning, 37> ERROR_MEANINGS = {{
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Bad file handle"},
    {12, "Bad file access code"},
    {15, "Bad drive number"},
    {16, "Can't remove current dir"},
    {17, "Can't rename across drives"},
    {100, "Disk read error, read past eof on Typed File"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Bad numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown diskette unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown diskette type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check"},
    {202, "Stack overflow"},
    {203, "Heap overflow (Not enough memory to run)"},
    {204, "Bad pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Bad floating point operation"},
}};

// The prefix of the class the number falls in.
std::string_view class_prefix(int number)
{
    for (const ErrorClass& error_class : ERROR_CLASSES)
        if (number >= error_class.first && number <= error_class.last)
            return error_class.prefix;
    // Reached for zero, negative numbers and anything from 250 up.
    return UNKNOWN_ERROR_PREFIX;
}

}  // namespace

// The class prefix of the number followed by its text, or by its decimal
// form when it has none.
std::string error_text(int number)
{
    std::string text(class_prefix(number));
    for (const ErrorMeaning& meaning : ERROR_MEANINGS)
        if (meaning.number == number)
            return text + std::string(meaning.text);
    // 18 gives "DOS ERROR      :18", and 250 gives "UNKNOWN ERROR  :250".
    return text + std::to_string(number);
}
