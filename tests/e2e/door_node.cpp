// The node fixture of the end-to-end runs.
//
// Deliberate choices:
// - The path list names the wall files relatively, as the demo node does,
//   and its first line is a DOS directory (".\"), so the help file's name is
//   built the DOS way.
// - The drop directory is given to /P as an absolute host path; the door
//   upper-cases its parameters, so this also runs the case-blind name lookup
//   over a whole path, as a BBS's "/PC:\BBS\NODE1" would on DOS.
// - The door's binary comes from RUXSLAB_BINARY (set by ctest) or, when the
//   test program is run by hand, from the path compiled in.
#include "tests/e2e/door_node.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr std::string_view PATH_LIST_NAME = "RUXSLAB.DAT";
constexpr std::string_view HELP_FILE_NAME = "RUXSLAB.HLP";
constexpr std::string_view DROP_DIRECTORY_NAME = "bbs";
constexpr std::string_view HELP_TEXT = "Type A at the menu to add your own line to the wall.";
constexpr std::string_view OLD_WALL_TEXT = "A line from last year's wall";
constexpr std::string_view SHELL = "/bin/sh";
constexpr auto CONDITION_POLL = std::chrono::milliseconds(20);

// The path list: door directory, then the seven files in their order.
std::string path_list()
{
    return dos_lines({".\\", LOG_FILE, ANSI_WALL, ASCII_WALL, ANSI_LAST_LINE, ASCII_LAST_LINE,
                      ANSI_OLD_WALL, ASCII_OLD_WALL});
}

// "/P" with the drop directory, then the test's parameters.
std::vector<std::string> door_parameters(const std::string& drop_directory,
                                         const std::vector<std::string>& parameters)
{
    std::vector<std::string> all = {"/P" + drop_directory};
    all.insert(all.end(), parameters.begin(), parameters.end());
    return all;
}

}  // namespace

// The door's binary.
std::string ruxslab_binary()
{
    const char* binary = std::getenv("RUXSLAB_BINARY");
    return binary != nullptr ? binary : RUXSLAB_PATH;
}

// The first place of a text, rows and columns counted from 1.
ScreenPlace find_on_screen(const std::vector<std::string>& lines, std::string_view text)
{
    for (std::size_t row = 0; row < lines.size(); ++row) {
        std::size_t column = lines[row].find(text);
        if (column != std::string::npos)
            return {static_cast<int>(column) + 1, static_cast<int>(row) + 1};
    }
    return {};
}

// Polls the condition until it holds or the time is up.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(CONDITION_POLL);
    }
    return true;
}

// Both screens, labelled.
std::string screens(PtyTerminal& sysop, CallerLine& caller)
{
    return "sysop's screen:\n" + sysop.screen_text() + "caller's screen:\n" + caller.screen_text();
}

// The remaining time on the status line, in seconds.
int status_line_seconds(PtyTerminal& sysop)
{
    constexpr int STATUS_ROW = 25;
    constexpr std::size_t TIME_COLUMN_INDEX = 73;  // column 74
    constexpr int SECONDS_PER_MINUTE = 60;
    std::string row = sysop.screen_lines()[STATUS_ROW - 1];
    if (row.size() <= TIME_COLUMN_INDEX)
        return -1;
    std::string time = row.substr(TIME_COLUMN_INDEX);
    std::size_t colon = time.find(':');
    if (colon == std::string::npos)
        return -1;
    return std::stoi(time.substr(0, colon)) * SECONDS_PER_MINUTE + std::stoi(time.substr(colon + 1));
}

// The node directory with the path list, walls, last lines, old walls,
// log and help file.
DoorNode::DoorNode()
{
    drop_directory = node.file_path(DROP_DIRECTORY_NAME);
    std::filesystem::create_directory(drop_directory);
    write_file(node_path(PATH_LIST_NAME), path_list());
    write_file(node_path(ANSI_WALL), dos_lines({EARLIER_ANSI_LINE}));
    write_file(node_path(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE}));
    write_file(node_path(ANSI_LAST_LINE), dos_lines({EARLIER_ANSI_LINE}));
    write_file(node_path(ASCII_LAST_LINE), dos_lines({EARLIER_PLAIN_LINE}));
    write_file(node_path(ANSI_OLD_WALL), dos_lines({OLD_WALL_TEXT}));
    write_file(node_path(ASCII_OLD_WALL), dos_lines({OLD_WALL_TEXT}));
    write_file(node_path(LOG_FILE), dos_lines({EARLIER_LOG_LINE}));
    write_file(node_path(HELP_FILE_NAME), dos_lines({HELP_TEXT}));
}

// RUX.CTL for the BBS type, the caller's line as COM1.
void DoorNode::write_control_file(std::string_view bbs_type, std::string_view more_lines)
{
    write_file(node_path("RUX.CTL"),
               dos_lines({"; written by the sysop for node 1", std::string("BBSTYPE ") += bbs_type,
                          "SYSOPFIRST Sam", "SYSOPLAST Sysop", "BBSNAME The Demo Board",
                          "DEVICE1 " + caller.device()}) +
                   std::string(more_lines));
}

// A drop file into the /P directory.
void DoorNode::write_drop_file(const DropFile& drop_file)
{
    write_file(drop_directory + "/" + drop_file.name, drop_file.contents);
}

// The door on a console of its own.
void DoorNode::start_door(const std::vector<std::string>& parameters)
{
    sysop = std::make_unique<PtyTerminal>(ruxslab_binary(),
                                          door_parameters(drop_directory, parameters), node.path());
}

// The door executed by a shell after the commands given.
void DoorNode::start_door_after(std::string_view shell_commands,
                                const std::vector<std::string>& parameters)
{
    std::string command = std::string(shell_commands) + "; exec \"$0\" \"$@\"";
    std::vector<std::string> arguments = {"-c", command, ruxslab_binary()};
    std::vector<std::string> door = door_parameters(drop_directory, parameters);
    arguments.insert(arguments.end(), door.begin(), door.end());
    sysop = std::make_unique<PtyTerminal>(std::string(SHELL), arguments, node.path());
}

// A DOOR.SYS caller "John Doe" with 60 minutes, at the menu.
void DoorNode::start_caller_at_menu(std::string_view control_lines,
                                    std::string_view shell_commands)
{
    write_control_file("DOORSYS", control_lines);
    write_drop_file(door_sys("John Doe", 60));
    if (shell_commands.empty())
        start_door();
    else
        start_door_after(shell_commands);
    ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << screens(*sysop, caller);
    ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY)) << screens(*sysop, caller);
}

// A node file's contents.
std::string DoorNode::node_file(std::string_view name) const
{
    return read_file(node_path(name));
}

// A node file's path.
std::string DoorNode::node_path(std::string_view name) const
{
    return node.file_path(name);
}

// The door's exit code, -1 if it still runs after the timeout.
int DoorNode::door_exit_code(std::chrono::milliseconds timeout)
{
    return sysop->wait_for_exit(timeout);
}
