// Exit reasons, the exit report and ERROR.LOG.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Declares what ends a run and puts its exit code or error number into words; only code zero has a
// name.
enum ExitReason : std::int16_t {
    NORMAL_TERMINATION = 0,
};

inline constexpr const char* program_version_text = "Rux Slab Version 2.00";

void install_exit_report();
void exit_report();
[[noreturn]] void end_program(int code);
std::string error_text(int number);
std::string exit_reason_text(int code);
void show_exit_reason(int code);
// Where show_exit_reason writes: the door's output, to the caller and the
// local screen, which lies above this room, so the door hands it in before
// it installs the report. Until then the line goes to the local screen.
void set_exit_line_writer(void (*writer)(std::string_view text));
std::string hex_word(std::uint16_t value);
struct TodayDate {
    int month;
    int day;
    int year;
};
TodayDate today_date();
bool file_exists(std::string_view name);
void note_in_error_log(const std::vector<std::string>& lines);
