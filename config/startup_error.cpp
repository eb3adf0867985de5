// The start-up error line: written straight to the local console, because
// the door output would also try the caller's line, which is not open yet;
// without a terminal to show that console, on standard error too, so a BBS
// that runs the door headless still has the reason in its log.
//
// Deliberate: the detail follows the fixed line and its bells instead of
// joining it, so the "ERROR: " line stays as tools and sysops know it.
#include "config/startup_error.h"

#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/plain_text.h"
#include "platform/host/clock.h"
#include "platform/process/sysop_message.h"

namespace {

constexpr std::string_view TWO_BELLS = "\a\a";
constexpr unsigned ERROR_PAUSE_MS = 2000;

}  // namespace

// The error line between two pairs of bells, the detail, then the pause.
void show_startup_error(std::string_view message, std::string_view detail)
{
    console_write_text(TWO_BELLS);
    console_report_line("ERROR: " + std::string(message));
    console_write_text(TWO_BELLS);
    if (!detail.empty())
        report_to_sysop(detail);
    delay_ms(ERROR_PAUSE_MS);
}

// The host path of the name, from the root.
std::string host_path_of(std::string_view dos_name)
{
    return full_host_path(resolve_dos_path(dos_name));
}

// Control bytes as \xNN, everything else as it is.
std::string quoted_text(std::string_view text)
{
    std::string quoted;
    for (char character : text) {
        if (!is_control_byte(character)) {
            quoted += character;
            continue;
        }
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(character));
        quoted += escape;
    }
    return quoted;
}
