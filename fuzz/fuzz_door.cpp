// Fuzzes the whole door as a caller drives it: the input is what the caller
// types, on the socket a BBS hands over in DOOR32.SYS. It goes through the
// host line's telnet and the FOSSIL to the menu loop and every screen behind
// it; the node's files are in memory.
//
// Deliberate choices:
// - The door starts once (control file, drop file, RIP query, path list);
//   each run begins from that state, opens the port as the door's start-up
//   does (a fresh host line and telnet negotiation), runs the menu loop on
//   the node's files as they were and closes the port with the door's exit
//   step.
// - One socket pair serves every run: the door leaves a handed-over
//   descriptor open when it closes the port, and whatever either side left
//   unread is drained after the run, so no byte passes from one run to the
//   next.
// - The caller sends everything at once. A run ends when the caller quits,
//   when a run-time error or the door ends it, or when the door is idle in
//   the menu loop: it waits for a key and holds none of the caller's bytes
//   (none on the socket or the line, none being decoded). There a wait
//   while the FOSSIL has no room is a wait for the line and any other is a
//   key wait, as the menu's screens have no pause (one added would end a
//   run that has no bytes left at the pause). The port's opening never ends
//   a run. A run that never ends is a hang.
// - What the door sends is read away at every wait, so a door writing more
//   than the socket holds never waits for a caller who does not read.
// - The first byte may choose what happens the first time the door waits
//   idle, in place of the run's end: FS hangs the caller up (on a socket
//   pair of that run's own, since a hung-up pair serves no further run), GS
//   has the sysop take his time away with F8 until it is up, and RS has the
//   sysop press F2 for a chat, whereupon the caller's bytes after the
//   input's first NUL come. A run that hangs up or runs out of time ends
//   only as the door ends it. Any other first byte is the caller's.
// - fuzz/fuzz.options keeps inputs to 512 bytes: a session that long
//   reaches every screen, a full line of text included, while every key at
//   the menu that is no choice draws the menu again, so a longer input mostly
//   costs time.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "comm/comm.h"
#include "comm/fossil.h"
#include "console/ansi_local.h"
#include "door/main_flow.h"
#include "door/wall.h"
#include "doorcore/comm_start.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_start.h"
#include "doorcore/door_state.h"
#include "fuzz/fuzz_support.h"
#include "platform/console/console.h"
#include "platform/host/host_wait.h"
#include "platform/process/process.h"

namespace {

constexpr std::string_view CONTROL_FILE =
    "BBSTYPE DOOR32\r\nSYSOPFIRST Sam\r\nSYSOPLAST Sysop\r\nBBSNAME Fuzz Board\r\n"
    "STATUS ON\r\nMAXTIME 60\r\nFOSSIL\r\n";
constexpr std::string_view PATH_LIST =
    "./\r\nRUXSLAB.LOG\r\nGRAFITTI.ANS\r\nGRAFITTI.ASC\r\nLASTLINE.ANS\r\nLASTLINE.ASC\r\n"
    "OLDGRAF.ANS\r\nOLDGRAF.ASC\r\n";

struct NodeFile {
    const char* name;
    std::string_view contents;
};

// Both walls are a few lines longer than a page, so that their displays
// stop at the page prompt; the other screens' files are short: the caller's
// bytes that come while a file is shown are read and dropped, one a
// character.
constexpr std::string_view ANSI_WALL =
    "\x1b[1;32mHi all\r\n02\r\n\x1b[0;36m03\r\n04\r\n05\r\n\x1b[0;36m06\r\n07\r\n"
    "08\r\n\x1b[0;36m09\r\n10\r\n11\r\n\x1b[0;36m12\r\n13\r\n14\r\n"
    "\x1b[0;36m15\r\n16\r\n17\r\n\x1b[0;36m18\r\n19\r\n20\r\n\x1b[0;36m21\r\n"
    "22\r\n23\r\n\x1b[0;36m24\r\n25\r\n26\r\n\x1b[0;36m27\r\n28\r\n29\r\n"
    "\x1b[0;36m30\r\n";
constexpr std::string_view ASCII_WALL =
    "Hi all\r\n02\r\n03\r\n04\r\n05\r\n06\r\n07\r\n08\r\n09\r\n10\r\n11\r\n12\r\n"
    "13\r\n14\r\n15\r\n16\r\n17\r\n18\r\n19\r\n20\r\n21\r\n22\r\n23\r\n24\r\n"
    "25\r\n26\r\n27\r\n28\r\n29\r\n30\r\n";
constexpr std::string_view ANSI_OLD_WALL =
    "\x1b[0;36mOld wall\r\no02\r\n\x1b[0;33mo03\r\no04\r\no05\r\n"
    "\x1b[0;33mo06\r\no07\r\no08\r\n\x1b[0;33mo09\r\no10\r\no11\r\n"
    "\x1b[0;33mo12\r\no13\r\no14\r\n\x1b[0;33mo15\r\no16\r\no17\r\n"
    "\x1b[0;33mo18\r\no19\r\no20\r\n\x1b[0;33mo21\r\no22\r\no23\r\n"
    "\x1b[0;33mo24\r\no25\r\no26\r\n\x1b[0;33mo27\r\no28\r\no29\r\n"
    "\x1b[0;33mo30\r\n";
constexpr std::string_view ASCII_OLD_WALL =
    "Old wall\r\no02\r\no03\r\no04\r\no05\r\no06\r\no07\r\no08\r\no09\r\no10\r\n"
    "o11\r\no12\r\no13\r\no14\r\no15\r\no16\r\no17\r\no18\r\no19\r\no20\r\n"
    "o21\r\no22\r\no23\r\no24\r\no25\r\no26\r\no27\r\no28\r\no29\r\no30\r\n";

constexpr NodeFile NODE_FILES[] = {
    {"RUX.CTL", CONTROL_FILE},
    {"RUXSLAB.DAT", PATH_LIST},
    {"RUXSLAB.LOG", "SOMEONE ELSE : Hello\r\n"},
    {"GRAFITTI.ANS", ANSI_WALL},
    {"GRAFITTI.ASC", ASCII_WALL},
    {"LASTLINE.ANS", "\x1b[1;32mHello\r\n"},
    {"LASTLINE.ASC", "Hello\r\n"},
    {"OLDGRAF.ANS", ANSI_OLD_WALL},
    {"OLDGRAF.ASC", ASCII_OLD_WALL},
    {"RUXSLAB.HLP", "Type A to add.\r\n"},
};

// The caller's socket: the caller's end does not block; the door's end is
// handed over at every run.
struct CallerSocket {
    int caller_end = -1;
    int door_end = -1;
};

// Everything the door's modules keep, as the start-up left it.
struct DoorAtMenu {
    DoorState door;
    DoorOutputState door_output;
    CommState comm;
    AnsiLocalState ansi_local;
    WallPaths wall_paths;
    std::string caller_full_name;
};

// Thrown by the wait that ends a run.
struct DoorIdle {};

// What the first idle wait of a run brings instead of its end.
enum class IdleEvent { NONE, HANG_UP, TIME_UP, CHAT };

struct IdleEventByte {
    std::uint8_t byte;
    IdleEvent event;
};

constexpr IdleEventByte IDLE_EVENT_BYTES[] = {
    {0x1C, IdleEvent::HANG_UP},
    {0x1D, IdleEvent::TIME_UP},
    {0x1E, IdleEvent::CHAT},
};

// F8 (five minutes less) often enough to use up the drop file's 45 minutes,
// and F2 (chat), as the local keyboard gives them.
constexpr std::string_view TIME_AWAY_KEYS =
    std::string_view("\0B\0B\0B\0B\0B\0B\0B\0B\0B\0B", 20);
constexpr std::string_view CHAT_KEY = std::string_view("\0<", 2);

// The run's event and the caller's bytes for after it.
struct RunPlan {
    IdleEvent event = IdleEvent::NONE;
    std::string_view later_bytes;
    bool ends_only_by_door = false;
};

RunPlan run_plan;

// DOOR32.SYS for a telnet caller (comm type 2) on the handed socket, with ANSI.
std::string door32_sys(int door_end)
{
    return "2\r\n" + std::to_string(door_end) +
           "\r\n38400\r\nFuzz Board\r\n17\r\nJohn Smith\r\nJohnny\r\n100\r\n45\r\n1\r\n1\r\n";
}

// A new connected socket pair.
CallerSocket new_caller_socket()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        __builtin_trap();
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    return CallerSocket{ends[0], ends[1]};
}

// The connected socket pair of the process.
const CallerSocket& caller_socket()
{
    static const CallerSocket socket = new_caller_socket();
    return socket;
}

// The node's files, as every run finds them.
void write_node_files(int door_end)
{
    for (const NodeFile& file : NODE_FILES)
        fuzz_write_file(file.name, file.contents);
    fuzz_write_file("DOOR32.SYS", door32_sys(door_end));
}

// Reads away whatever the door has sent.
void read_away(int caller_end)
{
    static char buffer[1 << 16];
    while (read(caller_end, buffer, sizeof buffer) == sizeof buffer) {
    }
}

// Drops what the door left unread on its end.
void drain_door_end(int door_end)
{
    static char buffer[1 << 16];
    while (recv(door_end, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

// The bytes on the socket that the door has not read yet.
int unread_bytes(int door_end)
{
    int count = 0;
    return ioctl(door_end, FIONREAD, &count) == 0 ? count : 0;
}

// The caller sends the bytes; false when the socket cannot take them all.
bool send_all(int caller_end, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t count = write(caller_end, data, size);
        if (count <= 0)
            return false;
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

// Whether the door holds none of the caller's bytes: none on its line, none
// in the decoder (a lone ESC still to time out included).
bool door_holds_no_input()
{
    return !comm_char_waiting() && !caller_input_ready(caller_input) &&
           !caller_input_escape_pending(caller_input);
}

// Brings the run's event on the first idle wait.
void bring_idle_event(const CallerSocket& socket)
{
    const IdleEvent event = run_plan.event;
    run_plan.event = IdleEvent::NONE;
    switch (event) {
    case IdleEvent::HANG_UP:
        shutdown(socket.caller_end, SHUT_WR);
        run_plan.ends_only_by_door = true;
        break;
    case IdleEvent::TIME_UP:
        console_push_keys(TIME_AWAY_KEYS);
        run_plan.ends_only_by_door = true;
        break;
    case IdleEvent::CHAT:
        console_push_keys(CHAT_KEY);
        send_all(socket.caller_end, reinterpret_cast<const std::uint8_t*>(run_plan.later_bytes.data()),
                 run_plan.later_bytes.size());
        break;
    case IdleEvent::NONE:
        throw DoorIdle{};
    }
}

// At every wait: the line flows and the caller reads; with ends_when_idle,
// a wait of an idle door ends the run or brings its event. In the menu loop
// a door that waits while its FOSSIL has room for output is not waiting for
// the line: it waits for a key.
void serve_caller(const CallerSocket& socket, bool ends_when_idle)
{
    bool waits_for_key = ends_when_idle && fossil_output_room();
    host_flush_and_take_input(0);
    read_away(socket.caller_end);
    if (waits_for_key && !run_plan.ends_only_by_door && unread_bytes(socket.door_end) == 0 &&
        door_holds_no_input() && !console_key_waiting())
        bring_idle_event(socket);
}

// The door's start-up, once; its state is kept.
const DoorAtMenu& door_at_menu()
{
    static DoorAtMenu at_menu;
    static bool started = false;
    if (started)
        return at_menu;
    started = true;
    const CallerSocket& socket = caller_socket();
    write_node_files(socket.door_end);
    fuzz_on_wait([&socket] { serve_caller(socket, false); });
    bool at_menu_with_caller = false;
    fuzz_run([&at_menu_with_caller] {
        door.local_mode = false;
        ruxslab_start();
        at_menu = {door, door_output, comm, ansi_local, wall_paths, caller_full_name};
        at_menu_with_caller = !door.local_mode;
        door_exit_step();
    });
    fuzz_on_wait({});
    read_away(socket.caller_end);
    drain_door_end(socket.door_end);
    if (!at_menu_with_caller)
        __builtin_trap();
    return at_menu;
}

// Puts the door back as its start-up left it, on this run's socket.
void restore_door(const DoorAtMenu& at_menu, int door_end)
{
    door = at_menu.door;
    door_output = at_menu.door_output;
    comm = at_menu.comm;
    comm.caller_line = "fd:" + std::to_string(door_end);
    ansi_local = at_menu.ansi_local;
    wall_paths = at_menu.wall_paths;
    caller_full_name = at_menu.caller_full_name;
    caller_input_reset(caller_input, door.caller_utf8);
}

// The menu loop until the caller quits, the door is idle or the run ends.
void run_menu_to_its_end()
{
    try {
        ruxslab_main_menu();
    } catch (const DoorIdle&) {
    } catch (const ProgramEnd&) {
    } catch (const RuntimeError&) {
    }
}

// The plan the input's first byte chooses, and the caller's first bytes.
std::string_view plan_run(std::string_view input)
{
    run_plan = {};
    if (input.empty())
        return input;
    const std::uint8_t first = static_cast<std::uint8_t>(input.front());
    for (const IdleEventByte& choice : IDLE_EVENT_BYTES) {
        if (first == choice.byte) {
            run_plan.event = choice.event;
            input.remove_prefix(1);
        }
    }
    if (run_plan.event != IdleEvent::CHAT)
        return input;
    const std::size_t split = std::min(input.find('\0'), input.size());
    run_plan.later_bytes = input.substr(std::min(split + 1, input.size()));
    return input.substr(0, split);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_start();
    const DoorAtMenu& at_menu = door_at_menu();
    const std::string_view first_bytes =
        plan_run(std::string_view(reinterpret_cast<const char*>(data), size));
    const bool own_socket = run_plan.event == IdleEvent::HANG_UP;
    const CallerSocket socket = own_socket ? new_caller_socket() : caller_socket();
    data = reinterpret_cast<const std::uint8_t*>(first_bytes.data());
    size = first_bytes.size();
    if (send_all(socket.caller_end, data, size)) {
        write_node_files(socket.door_end);
        fuzz_on_wait([&socket] { serve_caller(socket, false); });
        fuzz_run([&] {
            restore_door(at_menu, socket.door_end);
            comm_start();
            fuzz_on_wait([&socket] { serve_caller(socket, true); });
            run_menu_to_its_end();
            fuzz_on_wait([&socket] { serve_caller(socket, false); });
            door_exit_step();
        });
        fuzz_on_wait({});
    }
    read_away(socket.caller_end);
    drain_door_end(socket.door_end);
    if (own_socket) {
        close(socket.caller_end);
        close(socket.door_end);
    }
    return 0;
}
