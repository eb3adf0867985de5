// "ftn import": the shared wall's mail taken in from the tosser's outbound.
#pragma once

#include <span>
#include <string>

int run_ftn_command(std::span<const std::string> arguments);
