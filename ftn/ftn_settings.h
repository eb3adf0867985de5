// The FTN settings of a node's control file: FTNAREA turns the shared wall
// on, and the other keys say how it reaches the BBS's tosser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ftn/ftn_address.h"

struct FtnSettings {
    bool enabled = false;
    std::string area;            // FTNAREA, upper case
    FtnAddress address;          // FTNADDRESS, the wall's own
    FtnAddress uplink;           // FTNUPLINK, the BBS's tosser
    std::string password;        // FTNPASSWORD, empty for none
    std::string toss_directory;  // FTNTOSS, where packets go
    std::string outbound;        // FTNOUTBOUND, where the wall's mail waits
    std::string source;          // FTNSOURCE, the board's name
    std::string author;          // FTNAUTHOR, empty for the caller's name
    bool show_author = false;    // FTNSHOWAUTHOR ON: author and board after imported lines
};

// The door's settings, read with its control file.
extern FtnSettings ftn_settings;

// One key of a control file and the rest of its line.
struct FtnSettingLine {
    std::string key;    // upper case
    std::string value;  // trimmed, case kept
};

// Whether the key (upper case) is one of the FTN keys.
bool is_ftn_key(std::string_view key);

// The FTN keys, in the order of their table.
std::vector<std::string_view> ftn_keys();

struct FtnSettingsReading {
    FtnSettings settings;  // enabled only when error is empty and FTNAREA is there
    std::string error;     // what is missing or malformed
};

// The settings of the FTN lines of a control file (the later of two lines
// with one key wins). Without FTNAREA the feature is off and nothing else
// is looked at; with it, every key but FTNPASSWORD, FTNAUTHOR and
// FTNSHOWAUTHOR must be there, and each one given well formed.
FtnSettingsReading check_ftn_settings(const std::vector<FtnSettingLine>& lines);

// The FTN lines of a control file on disk (comments, blank lines and other
// keys passed over, as the door reads the file); none when it cannot be read.
std::optional<std::vector<FtnSettingLine>> read_ftn_setting_lines(const std::string& control_file);
