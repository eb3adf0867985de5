// The control file's FTN keys as the door reads them: gathered while the
// file is read, checked once it is done.
#pragma once

#include <string_view>

// Starts a new reading: no FTN line seen, the feature off.
void start_ftn_keys();

// Takes the line when its key (upper case) is an FTN key; false otherwise.
bool take_ftn_key(std::string_view key, std::string_view rest);

// Sets ftn_settings from the lines taken. With FTNAREA and a key missing or
// malformed, says so on the local screen and on standard error and leaves
// the feature off; the run goes on.
void finish_ftn_keys();
