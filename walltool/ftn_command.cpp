// "ftn import [/Mxx]": reads the node's control file as the door does (RUX.CTL,
// RUX<xx>.CTL with /M, else dorvex.ctl) for the FTN keys, then imports the
// IBOL messages waiting for FTNADDRESS in FTNOUTBOUND into the walls and the
// log that RUXSLAB.DAT names.
//
// Deliberate: the exit code is 0 only when everything waiting was read; a
// packet kept as ".bad", an archive left in place or a busy outbound give 1
// with the reason on standard error, so a BBS's event script can tell.
// The nodes' pages are renewed afterwards, under the wall files' lock,
// whatever came in.
#include "walltool/ftn_command.h"

#include "ftn/ftn_import.h"
#include "ftn/ftn_settings.h"
#include "platform/dos/file_lock.h"
#include "wall/node_pages.h"
#include "walltool/tool_support.h"

namespace {

constexpr std::string_view FALLBACK_CONTROL_FILE = "dorvex.ctl";
constexpr std::size_t CONTROL_SUFFIX_LENGTH = 2;
constexpr int NOT_EVERYTHING_READ = 1;

// The control file's name: RUX.CTL with the /M suffix before its extension.
std::string control_file_name(const std::vector<std::string>& words)
{
    std::string suffix;
    for (std::size_t index = 1; index < words.size(); ++index) {
        const std::string& word = words[index];
        if (word.size() < 2 || word[0] != '/' || (word[1] != 'M' && word[1] != 'm')) {
            throw UsageError("unexpected word " + word);
        }
        suffix = word.substr(2, CONTROL_SUFFIX_LENGTH);
    }
    return "RUX" + suffix + ".CTL";
}

// The FTN settings of the control file; a tool error when they are off.
FtnSettings control_file_settings(const std::string& name)
{
    std::optional<std::vector<FtnSettingLine>> lines = read_ftn_setting_lines(name);
    if (!lines) {
        lines = read_ftn_setting_lines(std::string(FALLBACK_CONTROL_FILE));
    }
    if (!lines) {
        throw ToolError("Configuration file, " + name + ", is missing!");
    }
    const FtnSettingsReading reading = check_ftn_settings(*lines);
    if (!reading.error.empty()) {
        throw ToolError("InterBBS wall off: " + reading.error);
    }
    if (!reading.settings.enabled) {
        throw ToolError("no FTNAREA in " + name + ": the shared wall is off");
    }
    return reading.settings;
}

}  // namespace

// The one action, import.
int run_ftn_command(std::span<const std::string> arguments)
{
    const ToolArguments parsed = parse_tool_arguments(arguments, {});
    if (parsed.words.empty() || parsed.words.front() != "import") {
        throw UsageError("the action is import");
    }
    const FtnSettings settings = control_file_settings(control_file_name(parsed.words));
    const WallPaths paths =
        tool_wall_paths({&WallPaths::ansi_wall, &WallPaths::ascii_wall, &WallPaths::log_file});
    const ImportWalls walls{paths.ansi_wall, paths.ascii_wall, paths.log_file};
    const bool read = import_ftn_mail(settings, walls, ftn_state_files_beside(paths.ansi_wall));
    FileLock lock;
    check_dos_error(wall_lock_try(lock, paths), paths.ansi_wall);
    renew_node_pages(paths, node_pages());
    return read ? 0 : NOT_EVERYTHING_READ;
}
