// The start-up error line: written straight to the local console, because
// the door output would also try the caller's line, which is not open yet;
// without a terminal to show that console, on standard error too, so a BBS
// that runs the door headless still has the reason in its log.
#include "config/startup_error.h"

#include <string>

#include "platform/host/clock.h"
#include "platform/console/console.h"

namespace {

constexpr std::string_view TWO_BELLS = "\a\a";
constexpr unsigned ERROR_PAUSE_MS = 2000;

}  // namespace

// The error line between two pairs of bells, then the pause.
void show_startup_error(std::string_view message)
{
    console_write_text(TWO_BELLS);
    console_report_line("ERROR: " + std::string(message));
    console_write_text(TWO_BELLS);
    delay_ms(ERROR_PAUSE_MS);
}
