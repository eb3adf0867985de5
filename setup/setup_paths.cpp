// The setup program's copy of the path list file.
//
// Deliberate: the file is never created here. Without it the program stops
// with the run-time error of the failed open, so the sysop learns that he
// started the setup program in the wrong directory.
#include "setup/setup_paths.h"

#include "platform/dos/dos_file.h"

SetupPaths setup_paths;

// Reads setup_paths from the path list file.
void load_setup_paths()
{
    TextFile file;
    text_open_read(file, PATH_LIST_FILE_NAME);
    for (std::string& path : setup_paths)
        path = text_read_line(file);
    text_close(file);
}
