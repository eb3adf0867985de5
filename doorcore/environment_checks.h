// The door's start-up checks that talk to the caller and the screens: the
// multitasker's report and the RIP query, which carries the UTF-8 test.
#pragma once

void report_multitasker();
bool detect_rip();
