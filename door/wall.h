// The wall files named by the path list file RUXSLAB.DAT, and the dialogue in
// which a caller adds lines to the wall.
#pragma once

#include <string>

// The eight lines of the path list file, in their order there.
struct WallPaths {
    std::string door_directory;   // prefix of the help file name
    std::string log_file;
    std::string ansi_wall;
    std::string ascii_wall;
    std::string ansi_last_line;
    std::string ascii_last_line;
    std::string ansi_old_wall;
    std::string ascii_old_wall;
};

extern WallPaths wall_paths;

void read_path_list();
// The eight lines of RUXSLAB.DAT in the current directory, for the door and
// the wall tool; a file that cannot be read is a run-time error.
WallPaths read_path_list_file();
void add_lines();
