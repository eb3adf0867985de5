// The door's environment: the multitasker it shares the PC with and how to
// give the processor back to it, and the local cursor shape.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum MultitaskerKind : std::uint8_t {
    MT_NONE = 0,
    MT_DESQVIEW = 1,
    MT_WINDOWS = 2,
    MT_OS2 = 3,
    MT_WINDOWS_NT = 4,
    MT_DOS5_NETWORK = 5,
    MT_DOS5 = 6,
};

// How a kind of multitasker is given the rest of the time slice.
enum class TimeSliceRelease : std::uint8_t {
    DOS_IDLE,           // INT 28h
    DESQVIEW_PAUSE,     // DESQview API pause, only while dv_aware
    MULTIPLEX_RELEASE,  // INT 2Fh AX=1680h
};

struct MultitaskerKindEntry {
    MultitaskerKind value;
    std::string_view message;  // shown on the local screen at start-up
    TimeSliceRelease release;
};

inline constexpr std::array<MultitaskerKindEntry, 7> MULTITASKER_KINDS = {{
    {MT_NONE, "No Multiplexer Detected", TimeSliceRelease::DOS_IDLE},
    {MT_DESQVIEW, "DESQview Detected", TimeSliceRelease::DESQVIEW_PAUSE},
    {MT_WINDOWS, "Windows 3.xx Detected", TimeSliceRelease::MULTIPLEX_RELEASE},
    {MT_OS2, "OS/2 Detected", TimeSliceRelease::MULTIPLEX_RELEASE},
    {MT_WINDOWS_NT, "Win/NT Detected", TimeSliceRelease::MULTIPLEX_RELEASE},
    {MT_DOS5_NETWORK, "Dos 5.0 with Network Detected", TimeSliceRelease::MULTIPLEX_RELEASE},
    {MT_DOS5, "Dos 5.0+ Detected", TimeSliceRelease::DOS_IDLE},
}};

// The table entry of a kind; a value outside the table idles as MT_NONE does.
const MultitaskerKindEntry& multitasker_kind_entry(std::uint8_t kind);

enum VideoAdapter : std::uint8_t {
    VIDEO_MDA = 0,
    VIDEO_CGA = 1,
    VIDEO_EGA_MONOCHROME = 2,
    VIDEO_EGA_COLOUR = 3,
};

// Set at door start-up when DESQview answers; the DESQview pause needs it.
extern bool dv_aware;
// The kind the time slice is given back to, set at start-up.
extern std::uint8_t multitasker_in_use;

std::uint8_t detect_multitasker();
bool desqview_check();
void release_time_slice();
VideoAdapter video_adapter();
std::uint16_t char_height();
void cursor_hide();
void cursor_normal();
