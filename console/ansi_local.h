// The local ANSI interpreter: shows on the local text window what ANSI
// sequences sent to the caller do on his terminal (cursor moves, clears,
// colours), for the file display's local copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Kept from character to character and from call to call for the whole run,
// so that a sequence may be split over several writes.
struct AnsiLocalState {
    bool ansi_in_sequence = false;
    bool ansi_after_esc = false;
    std::string ansi_sequence;          // "[", parameters and final character
    bool ansi_bold = false;
    bool ansi_blink = false;
    std::uint8_t ansi_fore = 0;         // ANSI colour index 0..7
    std::uint8_t ansi_saved_column = 0;
    std::uint8_t ansi_saved_row = 0;
    // Flags of the attribute sequence being interpreted.
    bool ansi_reset_seen = false;
    bool ansi_attr_seen = false;
    bool ansi_fore_seen = false;
    bool ansi_back_seen = false;
};

extern AnsiLocalState ansi_local;

void ansi_reset();
void ansi_local_char(char character);
void ansi_local_text(std::string_view text);
// Whether the character ends a sequence (and the sequence acts by it).
bool ansi_is_final_character(char character);
