// Environment detection: the multitasker, the time-slice release and the
// local cursor shape.
//
// Deliberate choices: every test is the DOS, BIOS or multiplex call a real PC
// answers, made through the platform's software interrupts, so the logic
// stays the same whatever the platform emulates. The kinds of multitasker are
// one table (value, name, message, release); a value outside it idles through
// INT 28h.
#include "console/environment.h"

#include <algorithm>

#include "platform/pc/software_interrupts.h"

bool dv_aware = false;
std::uint8_t multitasker_in_use = MT_NONE;

namespace {

constexpr std::uint8_t INT_VIDEO = 0x10;
constexpr std::uint8_t INT_EQUIPMENT = 0x11;
constexpr std::uint8_t INT_SYSTEM = 0x15;
constexpr std::uint8_t INT_DOS = 0x21;
constexpr std::uint8_t INT_DOS_IDLE = 0x28;
constexpr std::uint8_t INT_MULTIPLEX = 0x2F;

// DESQview installation check: a set-date call with an impossible date.
constexpr std::uint16_t DESQVIEW_CHECK_AX = 0x2B01;
constexpr std::uint16_t DESQVIEW_CHECK_CX = 0x4445;  // "DE"
constexpr std::uint16_t DESQVIEW_CHECK_DX = 0x5351;  // "SQ"
constexpr std::uint8_t DESQVIEW_ABSENT_AL = 0xFF;
// DESQview API pause: begin critical call sequence, pause, end it.
constexpr std::array<std::uint16_t, 3> DESQVIEW_PAUSE_SEQUENCE = {0x101A, 0x1000, 0x1025};

constexpr std::uint16_t WINDOWS_CHECK_AX = 0x1600;
constexpr std::array<std::uint8_t, 4> WINDOWS_NOT_ENHANCED_AL = {0x00, 0x01, 0x80, 0xFF};
constexpr std::uint16_t RELEASE_SLICE_AX = 0x1680;

constexpr std::uint16_t DOS_VERSION_AX = 0x3000;
constexpr std::uint16_t TRUE_VERSION_AX = 0x3306;
constexpr std::uint16_t WINDOWS_NT_TRUE_VERSION_BX = 0x3205;  // 5.50
constexpr std::array<std::uint8_t, 2> OS2_MAJOR_VERSIONS = {10, 20};
constexpr std::uint8_t TRUE_VERSION_FIRST_MAJOR = 5;
constexpr std::uint8_t TRUE_VERSION_LAST_MAJOR = 9;

constexpr std::uint16_t EGA_INFORMATION_AX = 0x1200;
constexpr std::uint8_t EGA_INFORMATION_BL = 0x10;
constexpr std::uint16_t FONT_INFORMATION_AX = 0x1130;
constexpr std::uint8_t EQUIPMENT_VIDEO_SHIFT = 4;
constexpr std::uint8_t EQUIPMENT_VIDEO_MASK = 0x03;
constexpr std::uint8_t EQUIPMENT_VIDEO_MONOCHROME = 3;
constexpr std::uint16_t MDA_CHAR_HEIGHT = 14;
constexpr std::uint16_t CGA_CHAR_HEIGHT = 8;
constexpr std::uint16_t SET_CURSOR_SHAPE_AX = 0x0100;
constexpr std::uint16_t CURSOR_HIDDEN_CX = 0x2000;

// Raises an interrupt with only AX set and answers the registers it left.
Registers interrupt_with_ax(std::uint8_t number, std::uint16_t ax)
{
    Registers registers{};
    registers.ax = ax;
    software_interrupt(number, registers);
    return registers;
}

// Whether the value is among the values.
template <std::size_t N>
bool is_one_of(std::uint8_t value, const std::array<std::uint8_t, N>& values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Windows in enhanced mode answers the multiplex check.
bool windows_enhanced_running()
{
    std::uint8_t answer = interrupt_with_ax(INT_MULTIPLEX, WINDOWS_CHECK_AX).al();
    return !is_one_of(answer, WINDOWS_NOT_ENHANCED_AL);
}

// The kind told by the DOS version and, from DOS 5 on, the true version.
MultitaskerKind kind_from_dos_version()
{
    std::uint8_t major = interrupt_with_ax(INT_DOS, DOS_VERSION_AX).al();
    if (is_one_of(major, OS2_MAJOR_VERSIONS))
        return MT_OS2;
    if (major < TRUE_VERSION_FIRST_MAJOR || major > TRUE_VERSION_LAST_MAJOR)
        return MT_NONE;
    Registers true_version = interrupt_with_ax(INT_DOS, TRUE_VERSION_AX);
    if (true_version.bx == WINDOWS_NT_TRUE_VERSION_BX)
        return MT_WINDOWS_NT;
    if (true_version.bl() >= TRUE_VERSION_FIRST_MAJOR)
        return MT_DOS5_NETWORK;
    return MT_NONE;
}

// The DESQview pause, in DESQview's calling sequence.
void desqview_pause()
{
    if (!dv_aware)
        return;
    for (std::uint16_t ax : DESQVIEW_PAUSE_SEQUENCE)
        interrupt_with_ax(INT_SYSTEM, ax);
}

}  // namespace

// The table entry of a kind; unknown kinds idle as MT_NONE.
const MultitaskerKindEntry& multitasker_kind_entry(std::uint8_t kind)
{
    return kind < MULTITASKER_KINDS.size() ? MULTITASKER_KINDS[kind] : MULTITASKER_KINDS[MT_NONE];
}

// Whether DESQview answers its installation check.
bool desqview_check()
{
    Registers registers{};
    registers.ax = DESQVIEW_CHECK_AX;
    registers.cx = DESQVIEW_CHECK_CX;
    registers.dx = DESQVIEW_CHECK_DX;
    software_interrupt(INT_DOS, registers);
    return registers.al() != DESQVIEW_ABSENT_AL;
}

// The multitasker or operating system the door runs under, kinds 0..5.
std::uint8_t detect_multitasker()
{
    if (desqview_check())
        return MT_DESQVIEW;
    if (windows_enhanced_running())
        return MT_WINDOWS;
    return kind_from_dos_version();
}

// Gives the rest of the time slice back, as the multitasker understands it.
void release_time_slice()
{
    switch (multitasker_kind_entry(multitasker_in_use).release) {
    case TimeSliceRelease::DESQVIEW_PAUSE:
        desqview_pause();
        break;
    case TimeSliceRelease::MULTIPLEX_RELEASE:
        interrupt_with_ax(INT_MULTIPLEX, RELEASE_SLICE_AX);
        break;
    case TimeSliceRelease::DOS_IDLE:
        interrupt_with_ax(INT_DOS_IDLE, 0);
        break;
    }
}

// The kind of video adapter of the local screen.
VideoAdapter video_adapter()
{
    Registers registers{};
    registers.ax = EGA_INFORMATION_AX;
    registers.bx = EGA_INFORMATION_BL;
    software_interrupt(INT_VIDEO, registers);
    if (registers.bl() != EGA_INFORMATION_BL)
        return registers.bh() == 0 ? VIDEO_EGA_COLOUR : VIDEO_EGA_MONOCHROME;
    std::uint8_t equipment = interrupt_with_ax(INT_EQUIPMENT, 0).al();
    bool monochrome =
        (equipment >> EQUIPMENT_VIDEO_SHIFT & EQUIPMENT_VIDEO_MASK) == EQUIPMENT_VIDEO_MONOCHROME;
    return monochrome ? VIDEO_MDA : VIDEO_CGA;
}

// Scan lines per character cell of the local screen.
std::uint16_t char_height()
{
    switch (video_adapter()) {
    case VIDEO_MDA:
        return MDA_CHAR_HEIGHT;
    case VIDEO_CGA:
        return CGA_CHAR_HEIGHT;
    default:
        return interrupt_with_ax(INT_VIDEO, FONT_INFORMATION_AX).cx;
    }
}

// Hides the local hardware cursor.
void cursor_hide()
{
    Registers registers{};
    registers.ax = SET_CURSOR_SHAPE_AX;
    registers.cx = CURSOR_HIDDEN_CX;
    software_interrupt(INT_VIDEO, registers);
}

// The local cursor as an underline in the cell's last two scan lines.
void cursor_normal()
{
    std::uint16_t height = char_height();
    Registers registers{};
    registers.ax = SET_CURSOR_SHAPE_AX;
    registers.cx = Registers::word(static_cast<std::uint8_t>(height - 2),
                                   static_cast<std::uint8_t>(height - 1));
    software_interrupt(INT_VIDEO, registers);
}
