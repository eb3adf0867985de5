// The wall tool's node fixture.
#include "tests/walltool/wall_node.h"

#include <cstdlib>

#include "walltool/subcommands.h"

// The path list and empty wall files.
WallNode::WallNode()
{
    write_file("RUXSLAB.DAT",
               node.path() + "/\r\nRUXSLAB.LOG\r\nGRAFITTI.ANS\r\nGRAFITTI.ASC\r\n"
                             "LASTLINE.ANS\r\nLASTLINE.ASC\r\nOLDGRAF.ANS\r\nOLDGRAF.ASC\r\n");
    for (const char* name : {"RUXSLAB.LOG", "GRAFITTI.ANS", "GRAFITTI.ASC", "LASTLINE.ANS",
                             "LASTLINE.ASC"})
        write_file(name, "");
}

// Writes both walls.
void WallNode::write_walls(std::string_view ansi_wall, std::string_view ascii_wall)
{
    write_file("GRAFITTI.ANS", ansi_wall);
    write_file("GRAFITTI.ASC", ascii_wall);
}

// Runs a subcommand in-process into the file OUT.
int WallNode::run_tool(std::string_view subcommand, std::vector<std::string> words)
{
    words.push_back("--output");
    words.push_back("OUT");
    const Subcommand* subcommand_row = find_subcommand(subcommand);
    if (subcommand_row != nullptr) {
        const int code = subcommand_row->run(words);
        output = read_file("OUT");
        return code;
    }
    ADD_FAILURE() << "no subcommand " << subcommand;
    return -1;
}

// Runs "remove" in-process.
int WallNode::run_remove(const std::vector<std::string>& words)
{
    return find_subcommand("remove")->run(words);
}

// RUXWALL_BINARY, or the one built beside the tests.
std::string ruxwall_binary()
{
    const char* binary = std::getenv("RUXWALL_BINARY");
    return binary != nullptr ? binary : RUXWALL_PATH;
}
