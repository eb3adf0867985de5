// Input from the caller and the local keyboard, with the carrier, time-limit and
// status-line watch and the sysop's function keys.
#pragma once

#include <cstdint>
#include <string>

#include "doorcore/caller_input.h"

// The decoder of the caller's keys, reset at door start-up.
extern CallerInput caller_input;

std::uint8_t get_key();
std::uint8_t get_text_key();
std::string read_line();
bool key_waiting();
// Whether the key is the letter, given in upper case, in either case ("Y" or "y").
bool is_letter_key(std::uint8_t key, char upper_case_letter);
bool get_remote_key(std::uint8_t& key);
std::int16_t time_left();
void update_status_line();
