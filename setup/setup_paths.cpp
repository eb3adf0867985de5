// The setup program's copy of the path list file.
//
// Deliberate: the file is never created here. Without it the program stops
// with the run-time error of the failed open, so the sysop learns that he
// started the setup program in the wrong directory; he is told first that
// it runs in a node directory and where the sample node to copy is.
#include "setup/setup_paths.h"

#include <filesystem>

#include "platform/dos/dos_file.h"
#include "platform/process/sysop_message.h"
#include "setup/sample_node.h"

SetupPaths setup_paths;

// Reads setup_paths from the path list file.
void load_setup_paths()
{
    std::error_code error;
    if (!dos_find_first(PATH_LIST_FILE_NAME, DOS_ATTRIBUTE_ANY))
        report_to_sysop("ruxsetup runs in a node directory, one with RUXSLAB.DAT, and " +
                        std::filesystem::current_path(error).string() + " has none; copy the sample node in " +
                        sample_node_directory().string() + " to make one");
    TextFile file;
    text_open_read(file, PATH_LIST_FILE_NAME);
    for (std::string& path : setup_paths)
        path = text_read_line(file);
    text_close(file);
}

// The values written beside the file and moved into its place.
void write_setup_paths(const SetupPaths& paths, std::string_view file_name)
{
    TextFile file;
    text_create_replacing(file, file_name);
    for (const std::string& path : paths)
        text_write_line(file, path);
    text_close(file);
}
