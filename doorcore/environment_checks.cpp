// The multitasker's report and the RIP query.
//
// Deliberate choices: the RIP reply is collected in short passes until a
// deadline 1556 ms after the query, so a slow wake-up never lengthens the
// wait. The same wait carries the UTF-8 test, unless the sysop has settled
// the caller's character set: its reports are taken out of the reply
// wherever they come (before, after or between its characters), so the test
// changes nothing the RIP detection decides, and the wait ends early only
// once the reply and both reports are in, so no answer is left behind to be
// read as keys. The reply is read as it came, past the key decoder.
#include "doorcore/environment_checks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "comm/comm.h"
#include "console/environment.h"
#include "console/utf8_probe.h"
#include "doorcore/carrier_loss.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"
#include "platform/host/clock.h"

namespace {

constexpr std::string_view RIP_COLOUR_RESET = "\x1b[0;30m\r\n";
constexpr std::string_view RIP_QUERY = "\x1b[!";
constexpr std::string_view RIP_ANSWER = "RIP";
constexpr unsigned RIP_SETTLE_MS = 222;
constexpr unsigned RIP_PASS_MS = 2;
constexpr unsigned RIP_WAIT_MS = RIP_SETTLE_MS + 667 * RIP_PASS_MS;
constexpr int RIP_ENOUGH_CHARACTERS = 13;
constexpr int RIP_RELEASE_EVERY = 50;
constexpr std::size_t MAX_TEXT = 255;

constexpr int REPORT_FORE = 2;
constexpr int REPORT_BACK = 0;

// One byte of the caller's reply as it came, or 0 when none came: the reply
// is read past the key decoder, which would drop an answer that is a
// sequence.
std::uint8_t rip_reply_character()
{
    if (!comm_char_waiting())
        return 0;
    door.last_key_remote = true;
    return comm_receive_char();
}

// The characters a byte of the answers gives the RIP reply: the byte
// itself, or, while the UTF-8 test runs, what is no part of its reports.
std::string reply_characters(std::uint8_t byte, CursorReports* reports)
{
    std::string characters;
    if (reports == nullptr)
        characters += static_cast<char>(byte);
    else
        cursor_reports_take(*reports, byte, characters);
    return characters;
}

// Whether all that was asked for has come: the reply's characters and, while
// the UTF-8 test runs, both its reports, none of them half way.
bool answers_complete(int received, const CursorReports* reports)
{
    bool reply_complete = received > RIP_ENOUGH_CHARACTERS;
    if (reports == nullptr)
        return reply_complete;
    return reply_complete && cursor_reports_complete(*reports);
}

// Collects the caller's answer to the RIP query until it and the UTF-8
// test's reports (taken out of it when reports are given) have come, or
// until the wait's deadline.
std::string collect_rip_reply(std::uint64_t deadline_ms, CursorReports* reports)
{
    std::string reply;
    int passes = 0;
    int received = 0;
    for (std::uint64_t now = monotonic_ms(); now < deadline_ms && !answers_complete(received, reports);
         now = monotonic_ms()) {
        ++passes;
        if (!comm_carrier())
            carrier_lost();
        std::uint8_t byte = rip_reply_character();
        if (byte != 0) {
            for (char character : reply_characters(byte, reports)) {
                if (reply.size() < MAX_TEXT)
                    reply += character;
                ++received;
            }
        } else if (passes % RIP_RELEASE_EVERY == 0) {
            release_time_slice();
        }
        delay_ms(static_cast<unsigned>(std::min<std::uint64_t>(RIP_PASS_MS, deadline_ms - now)));
    }
    if (reports != nullptr)
        cursor_reports_release(*reports, reply);
    return reply.substr(0, MAX_TEXT);
}

}  // namespace

// The multitasker's name on the local screen, in green for both screens.
void report_multitasker()
{
    set_colour(REPORT_FORE, REPORT_BACK);
    console_write_line(multitasker_kind_entry(multitasker_in_use).message);
    release_time_slice();
}

// Asks the caller's terminal whether it speaks RIP.
bool detect_rip()
{
    if (door.local_mode)
        return false;
    send_raw(RIP_COLOUR_RESET);
    bool test_utf8 = door.utf8_choice == UTF8_DETECT;
    if (test_utf8)
        send_raw(UTF8_PROBE);
    console_write_line();
    console_write_line("Checking for RIP");
    send_raw(RIP_QUERY);
    std::uint64_t deadline_ms = monotonic_ms() + RIP_WAIT_MS;
    delay_ms(RIP_SETTLE_MS);
    CursorReports reports;
    bool is_rip = collect_rip_reply(deadline_ms, test_utf8 ? &reports : nullptr).starts_with(RIP_ANSWER);
    if (is_rip) {
        console_write_line("Rip Detected");
        rip_reply_character();
    }
    if (test_utf8 && cursor_reports_say_utf8(reports)) {
        console_write_line("UTF-8 Detected");
        door.caller_utf8 = true;
    }
    write_line();
    return is_rip;
}
