// The comm front end's door start-up and exit steps: the port opened from
// the door's state, and closed.
#pragma once

void comm_start();
void comm_stop();
