// The wall tool's failures name what failed: the line of RUXSLAB.DAT that
// names no file, or the operation, the file's full path and the host's
// reason; exit code 1, nothing on standard output.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/detached_run.h"
#include "tests/walltool/wall_node.h"

namespace {

using ToolFailures = WallNode;

// Each case breaks one thing, either a line of the path list or a file the subcommand opens or
// creates, and the whole of standard error must equal one message. MissingWall's list has only 3
// lines, yet html must fail on opening the wall, not on the absent fourth line.
TEST_F(ToolFailures, MessageNamesTheLineOrTheFileAndTheReason)
{
    // The messages hold the resolved path, so a temporary directory reached through a symbolic
    // link would not match under node.path().
    const std::string here = std::filesystem::canonical(node.path()).string();
    const std::string path_list = here + "/RUXSLAB.DAT";
    // Read before the loop overwrites the file, so that a case with an empty path_list gets the
    // fixture's full list back.
    const std::string whole_list = read_file("RUXSLAB.DAT");
    const struct {
        const char* name;
        std::string path_list;  // RUXSLAB.DAT's contents, the node's when empty
        std::vector<std::string> words;
        // Without the final line feed, which the comparison adds.
        std::string message;
    } cases[] = {
        {"ThreeLines", "/\r\nRUXSLAB.LOG\r\nGRAFITTI.ANS\r\n", {"list"},
         "ruxwall list: line 4 (the ASCII wall) of " + path_list + " is missing: the file has 3 lines"},
        {"BinaryFile", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {"html"},
         "ruxwall html: line 3 (the ANSI wall) of " + path_list + " is missing: the file has 1 line"},
        {"ControlBytes", "/\r\nRUXSLAB.LOG\r\nGRA\x1b[2JFITTI.ANS\r\n", {"json"},
         "ruxwall json: line 3 (the ANSI wall) of " + path_list +
             " holds control bytes, not a file name"},
        {"EmptyLine", "/\r\nRUXSLAB.LOG\r\n\r\nGRAFITTI.ASC\r\n", {"ansi"},
         "ruxwall ansi: line 3 (the ANSI wall) of " + path_list + " is empty"},
        {"MissingWall", "/\r\nRUXSLAB.LOG\r\nNOWALL.ANS\r\n", {"html"},
         "ruxwall html: opening " + here + "/NOWALL.ANS: No such file or directory"},
        {"PageInMissingDirectory", "", {"html", "--output", "www/wall.html"},
         "ruxwall html: creating " + here + "/www/wall.html: No such file or directory"},
    };
    for (const auto& failing : cases) {
        write_file("RUXSLAB.DAT", failing.path_list.empty() ? whole_list : failing.path_list);
        // Run as a process of its own, which gives the exit code and both output streams
        // separately.
        const DetachedRun run = run_detached(ruxwall_binary(), failing.words, node.path());
        EXPECT_EQ(run.exit_code, 1) << failing.name;
        EXPECT_EQ(run.standard_error, failing.message + "\n") << failing.name;
        EXPECT_EQ(run.standard_output, "") << failing.name;
    }
}

}  // namespace
