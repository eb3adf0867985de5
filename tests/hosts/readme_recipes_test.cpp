// The README's recipes for Linux BBS packages, run as written: the command
// and the control file are read from the README itself, the door is started
// the way that kind of BBS starts it, and the caller adds a line.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hosts/add_line_run.h"
#include "tests/hosts/bbs_host.h"
#include "tests/hosts/command_words.h"

namespace {

constexpr int ACCEPT_WAIT_MS = 20000;
constexpr std::string_view RECIPES_HEADING = "### Recipes for Linux BBS packages";
constexpr std::string_view RECIPE_LINE = "Recipe line";

// How the caller's line reaches the door. It decides which host words get a value, and whether the
// test types on the door's own terminal (STDIO) or through the socket client (the other three).
enum class Start { STDIO, HANDED_SOCKET, CONNECT_BACK, DOOR32_SOCKET };

// The heading must equal the README's "#### " heading to the letter, without the marks; a renamed
// one leaves the recipe empty and the test stops at its first check.
struct RecipeCase {
    const char* test_name;
    const char* heading;
    Start start;
};

// One recipe as the README writes it.
struct Recipe {
    std::string drop_file;
    std::string command;
    std::vector<std::string> control_lines;
};

// The README's lines.
std::vector<std::string> readme_lines()
{
    // A README that does not open gives no lines, so it shows up as a recipe not found.
    std::ifstream readme(README_PATH);
    std::vector<std::string> lines;
    for (std::string line; std::getline(readme, line);)
        lines.push_back(line);
    return lines;
}

// The value of a "    key:  value" line.
std::string field_value(const std::string& line, std::string_view key)
{
    // The four-space indent is part of the match. For "    command:  ruxslab /L" the prefix is 12
    // characters long and the value is "ruxslab /L". An empty result means either another kind of
    // line or a key with no value.
    const std::string prefix = "    " + std::string(key) + ":";
    if (!line.starts_with(prefix))
        return "";
    const std::size_t value = line.find_first_not_of(' ', prefix.size());
    return value == std::string::npos ? "" : line.substr(value);
}

// The recipe under the heading, from the recipes section.
Recipe find_recipe(std::string_view heading)
{
    const std::vector<std::string> lines = readme_lines();
    Recipe recipe;
    bool in_section = false;
    bool in_recipe = false;
    bool in_control = false;
    for (const std::string& line : lines) {
        // A "#### " line does not pass this test, its fourth character being '#', so recipe
        // headings leave the section open.
        if (line.starts_with("### "))
            in_section = line == RECIPES_HEADING;
        if (!in_section)
            continue;
        if (line.starts_with("#### ")) {
            in_recipe = line.substr(5) == heading;
            in_control = false;
            continue;
        }
        if (!in_recipe)
            continue;
        // The order matters: inside the control block a line is taken before the field tests see
        // it, so one that looks like a field still goes to the control file. A blank line ends the
        // block, and the four-space indent is cut off.
        if (line.empty())
            in_control = false;
        else if (in_control)
            recipe.control_lines.push_back(line.substr(4));
        else if (line == "    ; RUX{node}.CTL")
            in_control = true;
        else if (!field_value(line, "drop file").empty())
            recipe.drop_file = field_value(line, "drop file");
        else if (!field_value(line, "command").empty())
            recipe.command = field_value(line, "command");
    }
    return recipe;
}

class ReadmeRecipes : public BbsHost, public ::testing::WithParamInterface<RecipeCase> {};

TEST_P(ReadmeRecipes, DoorStartsAsWrittenAndTheCallerAddsALine)
{
    const Recipe recipe = find_recipe(GetParam().heading);
    ASSERT_FALSE(recipe.command.empty()) << "no recipe \"" << GetParam().heading << "\" in the README";
    ASSERT_FALSE(recipe.control_lines.empty());

    // Node 1 has to agree with RUX1.CTL, the name the control file is written under below.
    std::vector<std::pair<std::string, std::string>> values = {{"{node}", "1"},
                                                               {"{dropdir}", drop_directory}};
    const Start start = GetParam().start;
    // The socket or port must exist before the command is filled in, since its number becomes part
    // of the command or of DOOR32.SYS.
    if (start == Start::HANDED_SOCKET || start == Start::DOOR32_SOCKET)
        values.emplace_back("{socket}", std::to_string(hand_over_socket(true)));
    if (start == Start::CONNECT_BACK)
        values.emplace_back("{port}", std::to_string(listen_for_door()));
    std::string control;
    for (const std::string& line : recipe.control_lines)
        control += line + "\r\n";
    write_file(node_path("RUX1.CTL"), control);
    if (recipe.drop_file == "DOOR32.SYS") {
        // With socket 7 handed over, the first two arguments are "2" and "7"; for STDIO the type
        // is "0".
        write_door32_sys(start == Start::STDIO ? "0" : "2", filled_in("{socket}", values));
    } else {
        ASSERT_EQ(recipe.drop_file, "DOOR.SYS");
        write_drop_file(door_sys("John Doe", 60));
    }

    // Words are filled in before the split, so a value containing a space would become two
    // parameters.
    start_bbs_door(parameters_of(filled_in(recipe.command, values)));
    if (start == Start::STDIO) {
        ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
        add_line_and_quit(*sysop, RECIPE_LINE, RECIPE_LINE);
    } else {
        // Here the client comes only from accepting the door's connection, so this has to follow
        // the start; a handed socket has its client already.
        if (start == Start::CONNECT_BACK) {
            ASSERT_TRUE(wait_for_door_to_connect(ACCEPT_WAIT_MS)) << sysop->screen_text();
            accept_door(false);
        }
        ASSERT_TRUE(client->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
        add_line_and_quit(*client, RECIPE_LINE, RECIPE_LINE, "\r\n");
    }
    // The exit code is taken first, so that the wall is read after the door has finished with it.
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, RECIPE_LINE}));
}

const RecipeCase RECIPES[] = {
    {"StandardInputAndOutput", "Doors on standard input and output", Start::STDIO},
    {"HandedSocket", "A handed socket", Start::HANDED_SOCKET},
    {"ConnectBack", "A BBS that listens for a connect-back", Start::CONNECT_BACK},
    {"Door32SysSocket", "A BBS that writes DOOR32.SYS", Start::DOOR32_SOCKET},
};

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeRecipes, ::testing::ValuesIn(RECIPES),
                         [](const ::testing::TestParamInfo<RecipeCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so the heading with its spaces cannot serve.
                             return std::string(info.param.test_name);
                         });

}  // namespace
