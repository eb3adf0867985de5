// The WATCH presenter: a door offers its local console on a Unix-domain
// socket (beside its terminal, when it has one), and every program the
// node's owner attaches there sees the screen model live and types on its
// keyboard.
// Used by console.cpp only.
#pragma once

#include <string>

#include "platform/console/console.h"

// Listens on the socket `name` in the current directory (owner-only; a stale
// one from a crashed run replaced) and presents the model to its watchers
// whenever the program waits. Nothing is made when a door answers on the
// name, when something else has it, or when the socket cannot be made.
WatchOffer watch_presenter_start(const std::string& name);

// Shows the model to the watchers a last time, lets them go and removes the
// socket.
void watch_presenter_stop();
