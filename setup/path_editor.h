// The "Install" action: the editor of the eight entries of the path list file.
#pragma once

// Shows each current value, asks for a new one (Enter keeps it), then writes
// the path list file anew and makes the new values current.
void edit_paths();
