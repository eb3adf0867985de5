// Fuzzes the whole door as a caller drives it: the input is what the caller
// types, on the socket a BBS hands over in DOOR32.SYS. It goes through the
// host line's telnet, the emulated UART and the internal driver to the menu
// loop and every screen behind it; the node's files are in memory.
//
// Deliberate choices:
// - The door starts once (control file, drop file, RIP query, path list);
//   each run begins from that state on a socket of its own, opened and
//   closed as the door's start-up and exit step open and close the port, and
//   runs the menu loop on the node's files as they were.
// - The caller sends everything at once. A run ends when the caller quits,
//   when a run-time error or the door ends it, or when the caller has
//   nothing more to say: once the door has waited a few times in a row with
//   every byte taken in (it waits only when no key is there, or in a delay),
//   the wait ends the run. A run that never ends is a hang.
// - What the door sends is read away at every wait, so a door writing more
//   than the socket holds never waits for a caller who does not read.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "comm/comm.h"
#include "console/ansi_local.h"
#include "door/main_flow.h"
#include "door/wall.h"
#include "doorcore/door_output.h"
#include "doorcore/door_start.h"
#include "doorcore/door_state.h"
#include "fuzz/fuzz_support.h"
#include "platform/host/host_wait.h"
#include "platform/process/process.h"

namespace {

// Waits in a row, with every byte taken in, that end a run.
constexpr unsigned QUIET_WAITS_ENDING_RUN = 3;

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

constexpr NodeFile NODE_FILES[] = {
    {"RUX.CTL", CONTROL_FILE},
    {"RUXSLAB.DAT", PATH_LIST},
    {"RUXSLAB.LOG", "SOMEONE ELSE : Hello\r\n"},
    {"GRAFITTI.ANS", "\x1b[1;32mHello from an earlier caller\r\n"},
    {"GRAFITTI.ASC", "Hello from an earlier caller\r\n"},
    {"LASTLINE.ANS", "\x1b[1;32mHello\r\n"},
    {"LASTLINE.ASC", "Hello\r\n"},
    {"OLDGRAF.ANS", "\x1b[0;36mLast year's wall\r\n"},
    {"OLDGRAF.ASC", "Last year's wall\r\n"},
    {"RUXSLAB.HLP", "Type A at the menu to add a line.\r\n"},
};

// The caller's socket of one run: the door's end is handed over.
struct CallerSocket {
    int caller_end = -1;
    int door_end = -1;
    unsigned quiet_waits = 0;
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
struct CallerQuiet {};

// DOOR32.SYS for a telnet caller (comm type 2) on the handed socket, with ANSI.
std::string door32_sys(int door_end)
{
    return "2\r\n" + std::to_string(door_end) +
           "\r\n38400\r\nFuzz Board\r\n17\r\nJohn Smith\r\nJohnny\r\n100\r\n45\r\n1\r\n1\r\n";
}

// A connected socket pair; the caller's end does not block.
CallerSocket open_caller_socket()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        __builtin_trap();
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    return {ends[0], ends[1]};
}

void close_caller_socket(const CallerSocket& socket)
{
    close(socket.caller_end);
    close(socket.door_end);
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
    char buffer[4096];
    while (read(caller_end, buffer, sizeof buffer) > 0) {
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

// At every wait: the line flows and the caller reads; with ends_when_quiet,
// the run ends once the door has waited often enough with nothing unread.
void serve_caller(CallerSocket& socket, bool ends_when_quiet)
{
    host_flush_and_take_input(0);
    read_away(socket.caller_end);
    socket.quiet_waits = unread_bytes(socket.door_end) == 0 ? socket.quiet_waits + 1 : 0;
    if (ends_when_quiet && socket.quiet_waits >= QUIET_WAITS_ENDING_RUN)
        throw CallerQuiet{};
}

// The door's start-up, once, on a socket of its own; its state is kept.
const DoorAtMenu& door_at_menu()
{
    static DoorAtMenu at_menu;
    static bool started = false;
    if (started)
        return at_menu;
    started = true;
    CallerSocket socket = open_caller_socket();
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
    close_caller_socket(socket);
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
}

// The menu loop until the caller quits, falls quiet or the run ends.
void run_menu_to_its_end()
{
    try {
        ruxslab_main_menu();
    } catch (const CallerQuiet&) {
    } catch (const ProgramEnd&) {
    } catch (const RuntimeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_start();
    const DoorAtMenu& at_menu = door_at_menu();
    CallerSocket socket = open_caller_socket();
    if (send_all(socket.caller_end, data, size)) {
        write_node_files(socket.door_end);
        fuzz_on_wait([&socket] { serve_caller(socket, true); });
        fuzz_run([&] {
            restore_door(at_menu, socket.door_end);
            comm_start();
            run_menu_to_its_end();
            fuzz_on_wait([&socket] { serve_caller(socket, false); });
            door_exit_step();
        });
        fuzz_on_wait({});
    }
    close_caller_socket(socket);
    return 0;
}
