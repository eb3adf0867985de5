// One BBS node as a BBS leaves it before starting the door: a node directory
// (the door's current directory) with the path list, the wall files, the
// help file and the control file, a drop directory for the /P switch, the
// caller on a serial line, and the door itself started on a console of its
// own so that the sysop's screen is seen too.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/drop_files.h"
#include "tests/support/caller_line.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_directory.h"

// Starting the door includes the RIP query, which a terminal that does not
// answer makes last well over a second and a half.
constexpr std::chrono::milliseconds START_TIMEOUT{20000};

// The wall lines already on the node's walls before a run.
inline constexpr std::string_view EARLIER_ANSI_LINE = "\x1b[1;32mHello from an earlier caller";
inline constexpr std::string_view EARLIER_PLAIN_LINE = "Hello from an earlier caller";
inline constexpr std::string_view EARLIER_LOG_LINE = "SOMEONE ELSE : Hello from an earlier caller";

// The files the path list names, in its order from line 2.
inline constexpr std::string_view LOG_FILE = "RUXSLAB.LOG";
inline constexpr std::string_view ANSI_WALL = "GRAFITTI.ANS";
inline constexpr std::string_view ASCII_WALL = "GRAFITTI.ASC";
inline constexpr std::string_view ANSI_LAST_LINE = "LASTLINE.ANS";
inline constexpr std::string_view ASCII_LAST_LINE = "LASTLINE.ASC";
inline constexpr std::string_view ANSI_OLD_WALL = "OLDGRAF.ANS";
inline constexpr std::string_view ASCII_OLD_WALL = "OLDGRAF.ASC";

// The title and menu lines a caller and the sysop see, as text.
inline constexpr std::string_view TITLE_TEXT = "Rux-Slab Grafitti Wall";
inline constexpr std::string_view MENU_LAST_ENTRY = "[Q]    -    Quit";

class DoorNode : public ::testing::Test {
protected:
    DoorNode();  // the node directory with its wall files

    // The control file "RUX.CTL": BBSTYPE, DEVICE1 the caller's line, more lines.
    void write_control_file(std::string_view bbs_type, std::string_view more_lines = "");
    // A drop file into the drop directory.
    void write_drop_file(const DropFile& drop_file);
    // Starts the door in the node directory: "/P" with the drop directory,
    // then the parameters given.
    void start_door(const std::vector<std::string>& parameters = {});
    // Starts the door through "/bin/sh -c" with the shell commands given
    // before it is executed (the same parameters as start_door).
    void start_door_after(std::string_view shell_commands,
                          const std::vector<std::string>& parameters = {});
    // A DOOR.SYS caller, started (through the shell commands, if any) and at
    // the menu on both screens.
    void start_caller_at_menu(std::string_view control_lines = "",
                              std::string_view shell_commands = "");

    // A file of the node directory, or the whole wall state after a run.
    std::string node_file(std::string_view name) const;
    std::string node_path(std::string_view name) const;

    // Waits for the door's exit code.
    int door_exit_code(std::chrono::milliseconds timeout = PTY_DEFAULT_TIMEOUT);

    TemporaryDirectory node;
    CallerLine caller;
    std::unique_ptr<PtyTerminal> sysop;
    std::string drop_directory;
};

// The door's binary, from the environment the test runs in.
std::string ruxslab_binary();

struct ScreenPlace {
    int column = 0;  // 1-based; 0 when the text is not on the screen
    int row = 0;
};

// Where a text first stands on a screen of ASCII rows.
ScreenPlace find_on_screen(const std::vector<std::string>& lines, std::string_view text);

// Waits until the condition holds, looking again every few milliseconds;
// false when the timeout passes first.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = PTY_DEFAULT_TIMEOUT);

// Both screens as one text, for failure output.
std::string screens(PtyTerminal& sysop, CallerLine& caller);

// The remaining time the sysop's status line shows (from column 74), in
// seconds; -1 when it shows none.
int status_line_seconds(PtyTerminal& sysop);
