// The path editor of the setup program.
//
// Deliberate choices:
// - All eight answers are collected before the file is touched, so until the
//   last Enter the file on disk keeps its old contents.
// - Answers are stored exactly as typed: no trimming, no change of case, no
//   separator added to the door directory, whose prompt asks for the '/'
//   that ends a directory here. A lone "-" empties an entry, as it takes a
//   key out in the node configuration.
// - The current value is shown through the coded writer, so codes in it show
//   as colours; the value itself is stored unchanged.
#include "setup/path_editor.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/window_kit.h"
#include "setup/setup_paths.h"
#include "setup/setup_screen.h"

namespace {

struct PathEntry {
    std::string_view heading;
    std::string_view prompt;
};

constexpr std::string_view OTHER_FILE_PROMPT = "`0Enter New Path (ENTER = KEEP)";

constexpr std::array<PathEntry, PATH_COUNT> PATH_ENTRIES = {{
    {"`$Current Path to Rux-Slab", "`0Enter New Path - With Trailing '/' (ENTER = KEEP)"},
    {"`$Current Path and Filename of Logfile", "`0Enter New Log Filename and Path (ENTER = KEEP)"},
    {"`$Current Path and Filename of Grafitti ANSI File", OTHER_FILE_PROMPT},
    {"`$Current Path and Filename of Grafitti ASCII File", OTHER_FILE_PROMPT},
    {"`$Current Path and Filename of Last Lines ANSI File", OTHER_FILE_PROMPT},
    {"`$Current Path and Filename of Last Lines ASCII File", OTHER_FILE_PROMPT},
    {"`$Current Path and Filename of Old Grafitti ANSI File", OTHER_FILE_PROMPT},
    {"`$Current Path and Filename of Old Grafitti ASCII File", OTHER_FILE_PROMPT},
}};

constexpr std::string_view CURRENT_VALUE_CODE = "`%";
constexpr std::string_view REMOVE_ANSWER = "-";

// Shows one entry with its current value and answers the new value: the
// current one for Enter, none for a lone "-".
std::string ask_path(const PathEntry& entry, const std::string& current)
{
    setup_write_coded(entry.heading);
    setup_write_coded(std::string(CURRENT_VALUE_CODE) + current);
    setup_write_coded(entry.prompt);
    std::string answer = console_read_line();
    console_write_line();
    if (answer == REMOVE_ANSWER)
        return {};
    return answer.empty() ? current : answer;
}

}  // namespace

// Runs the path editor in its window.
void edit_paths()
{
    open_setup_window(PATH_EDITOR_WINDOW);
    console_clear_window();
    SetupPaths new_paths;
    for (std::size_t entry = 0; entry < PATH_COUNT; ++entry)
        new_paths[entry] = ask_path(PATH_ENTRIES[entry], setup_paths[entry]);
    write_setup_paths(new_paths);
    setup_paths = new_paths;
    close_window();
}
