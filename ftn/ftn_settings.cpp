// The FTN control-file keys.
//
// Deliberate: with FTNAREA present, a missing or malformed key turns the
// whole feature off with a message naming the key, rather than sending
// packets a tosser would throw away (a wrong address) or leaving them where
// no tosser looks. FTNUPLINK must be a node, the password at most 8
// characters (the packet field's size). Directories are not checked here:
// they may appear later, and a packet that cannot be written waits in the
// queue.
#include "ftn/ftn_settings.h"

#include <algorithm>
#include <array>

#include "ftn/ftn_text.h"
#include "platform/dos/dos_file.h"

FtnSettings ftn_settings;

namespace {

constexpr std::size_t PASSWORD_LIMIT = 8;

struct FtnKey {
    std::string_view key;
    bool required;
};

constexpr std::array<FtnKey, 9> FTN_KEYS = {{
    {"FTNAREA", true},
    {"FTNADDRESS", true},
    {"FTNUPLINK", true},
    {"FTNPASSWORD", false},
    {"FTNTOSS", true},
    {"FTNOUTBOUND", true},
    {"FTNSOURCE", true},
    {"FTNAUTHOR", false},
    {"FTNSHOWAUTHOR", false},
}};

// The value of the key's last line, or none.
std::optional<std::string> last_value(const std::vector<FtnSettingLine>& lines, std::string_view key)
{
    auto found = std::ranges::find(lines.rbegin(), lines.rend(), key, &FtnSettingLine::key);
    if (found == lines.rend()) {
        return std::nullopt;
    }
    return found->value;
}

// An address key's address, or the error naming it.
std::string read_address_key(const std::vector<FtnSettingLine>& lines, std::string_view key, FtnAddress& address)
{
    const std::optional<FtnAddress> parsed = parse_ftn_address(last_value(lines, key).value_or(""));
    if (!parsed) {
        return std::string(key) + " is not an address like 21:1/100.1";
    }
    address = *parsed;
    return {};
}

// The error of the FTN lines, or empty; settings filled as far as read.
std::string read_settings(const std::vector<FtnSettingLine>& lines, FtnSettings& settings)
{
    for (const FtnKey& key : FTN_KEYS) {
        if (key.required && last_value(lines, key.key).value_or("").empty()) {
            return std::string(key.key) + " is missing";
        }
    }
    settings.area = upper_ascii(*last_value(lines, "FTNAREA"));
    if (settings.area.find(' ') != std::string::npos) {
        return "FTNAREA is not one area tag";
    }
    for (std::string error : {read_address_key(lines, "FTNADDRESS", settings.address),
                              read_address_key(lines, "FTNUPLINK", settings.uplink)}) {
        if (!error.empty()) {
            return error;
        }
    }
    if (settings.uplink.point != 0) {
        return "FTNUPLINK is a point, not the tosser's node";
    }
    settings.password = last_value(lines, "FTNPASSWORD").value_or("");
    if (settings.password.size() > PASSWORD_LIMIT || settings.password.find(' ') != std::string::npos) {
        return "FTNPASSWORD is longer than 8 characters or holds a blank";
    }
    settings.toss_directory = *last_value(lines, "FTNTOSS");
    settings.outbound = *last_value(lines, "FTNOUTBOUND");
    settings.source = *last_value(lines, "FTNSOURCE");
    settings.author = last_value(lines, "FTNAUTHOR").value_or("");
    const std::string show_author = upper_ascii(last_value(lines, "FTNSHOWAUTHOR").value_or("OFF"));
    if (show_author != "ON" && show_author != "OFF") {
        return "FTNSHOWAUTHOR is not ON or OFF";
    }
    settings.show_author = show_author == "ON";
    return {};
}

}  // namespace

bool is_ftn_key(std::string_view key)
{
    return std::any_of(FTN_KEYS.begin(), FTN_KEYS.end(),
                       [key](const FtnKey& entry) { return entry.key == key; });
}

// The table's keys.
std::vector<std::string_view> ftn_keys()
{
    std::vector<std::string_view> keys;
    for (const FtnKey& entry : FTN_KEYS) {
        keys.push_back(entry.key);
    }
    return keys;
}

// The settings, or the first fault found.
FtnSettingsReading check_ftn_settings(const std::vector<FtnSettingLine>& lines)
{
    FtnSettingsReading reading;
    if (!last_value(lines, "FTNAREA")) {
        return reading;
    }
    reading.error = read_settings(lines, reading.settings);
    reading.settings.enabled = reading.error.empty();
    if (!reading.settings.enabled) {
        reading.settings = {};
    }
    return reading;
}

// The FTN lines of the file.
std::optional<std::vector<FtnSettingLine>> read_ftn_setting_lines(const std::string& control_file)
{
    TextFile file;
    if (text_try_open_read(file, control_file) != 0) {
        return std::nullopt;
    }
    std::vector<FtnSettingLine> lines;
    while (!text_eof(file)) {
        const std::string line = text_read_line(file);
        const std::string_view text = trimmed(line);
        const std::string key = upper_ascii(text.substr(0, text.find(' ')));
        const bool comment = line.starts_with(';') || (line.size() > 1 && line[1] == ';');
        if (!comment && is_ftn_key(key)) {
            lines.push_back({key, std::string(trimmed(text.substr(key.size())))});
        }
    }
    text_close(file);
    return lines;
}
