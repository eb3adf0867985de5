// The wall files named by the path list file RUXSLAB.DAT, and the dialogue in
// which a caller adds lines to the wall.
#pragma once

#include "wall/wall_paths.h"

extern WallPaths wall_paths;

void read_path_list();
void add_lines();
