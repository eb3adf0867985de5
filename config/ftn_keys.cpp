// The FTN keys of the door's control file.
//
// Deliberate: a fault in them turns only the shared wall off, never the
// door: the caller's visit and the local wall are worth more than the
// network copy, and the sysop sees the reason on the screen and in the
// BBS's log of the door's standard error.
#include "config/ftn_keys.h"

#include <string>
#include <vector>

#include "config/startup_error.h"
#include "ftn/ftn_settings.h"
#include "platform/process/sysop_message.h"

namespace {

std::vector<FtnSettingLine> ftn_lines;

}  // namespace

// No lines, the feature off.
void start_ftn_keys()
{
    ftn_lines.clear();
    ftn_settings = {};
}

// The line kept when its key is one of ours.
bool take_ftn_key(std::string_view key, std::string_view rest)
{
    if (!is_ftn_key(key)) {
        return false;
    }
    ftn_lines.push_back({std::string(key), std::string(rest)});
    return true;
}

// The settings, or the message that turns them off.
void finish_ftn_keys()
{
    const FtnSettingsReading reading = check_ftn_settings(ftn_lines);
    ftn_settings = reading.settings;
    if (!reading.error.empty()) {
        const std::string message = "InterBBS wall off: " + reading.error;
        tell_sysop(message);
        show_startup_error(message);
    }
}
