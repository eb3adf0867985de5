// The BBS snippets of examples/bbs/ as each host reads them: the ENiGMA½
// entries read as HJSON and the Synchronet installer's file and Magicka's
// doors.ini read as INI files, by programs that read those formats, and the
// door started with exactly the command line each snippet gives (the
// host's words for the node, the drop file and the caller's line filled in)
// and the drop file it names, the caller adding a line.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hosts/add_line_run.h"
#include "tests/hosts/bbs_host.h"
#include "tests/hosts/command_words.h"
#include "tests/support/detached_run.h"

namespace {

constexpr int ACCEPT_WAIT_MS = 20000;
constexpr std::string_view SNIPPET_LINE = "Snippet line";
constexpr std::size_t SYNCHRONET_CODE_LIMIT = 8;
constexpr std::size_t SYNCHRONET_COMMAND_LIMIT = 63;
constexpr std::size_t SYNCHRONET_NAME_LIMIT = 40;

// Prints every value of a JSON document as "path=value", the path's parts
// joined by ".".
constexpr std::string_view FLATTEN_JSON =
    "import json,sys\n"
    "def walk(path, value):\n"
    "    if isinstance(value, dict):\n"
    "        for key, item in value.items(): walk(path + [key], item)\n"
    "    elif isinstance(value, list):\n"
    "        for index, item in enumerate(value): walk(path + [str(index)], item)\n"
    "    else: print('.'.join(path) + '=' + str(value))\n"
    "walk([], json.load(sys.stdin))\n";

// Prints every key of an INI file as "section.key=value"; the keys before
// the first section are in the section "root".
constexpr std::string_view FLATTEN_INI =
    "import configparser,sys\n"
    "ini = configparser.ConfigParser(interpolation=None, strict=True)\n"
    "ini.optionxform = str\n"
    "ini.read_string('[root]\\n' + open(sys.argv[1]).read())\n"
    "for section in ini.sections():\n"
    "    for key, value in ini[section].items(): print(section + '.' + key + '=' + value)\n";

using Values = std::map<std::string, std::string>;

std::string example_path(std::string_view name)
{
    return std::string(EXAMPLES_PATH) + "/bbs/" + std::string(name);
}

// The "path=value" lines of a run that read a snippet.
Values read_values(const std::string& shell_command)
{
    const DetachedRun run = run_detached("/bin/sh", {"-c", shell_command}, ".");
    EXPECT_EQ(run.exit_code, 0) << shell_command << "\n" << run.standard_error;
    Values values;
    std::istringstream lines(run.standard_output);
    for (std::string line; std::getline(lines, line);)
        values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    return values;
}

// An HJSON file as hjson-cli turns it into JSON.
Values hjson_values(std::string_view name)
{
    return read_values("hjson-cli -j '" + example_path(name) + "' | python3 -c \"" +
                       std::string(FLATTEN_JSON) + "\"");
}

// An INI file as Python's reader of the format takes it.
Values ini_values(std::string_view name)
{
    return read_values("python3 -c \"" + std::string(FLATTEN_INI) + "\" '" + example_path(name) +
                       "'");
}

// A snippet file's text.
std::string snippet_text(std::string_view name)
{
    std::ifstream file(example_path(name));
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The value after a "  Field   value" line of a settings snippet.
std::string field_of(std::string_view name, std::string_view field)
{
    const std::regex line("\\n  " + std::string(field) + " +([^\\n]+)");
    std::smatch match;
    const std::string text = snippet_text(name);
    EXPECT_TRUE(std::regex_search(text, match, line)) << field << " in " << name;
    return match[1];
}

TEST(BbsSnippets, EnigmaEntriesHaveWhatAbracadabraNeeds)
{
    const Values values = hjson_values("enigma-doors.hjson");
    const std::map<std::string, std::string> entries = {{"doorRuxSlab", "stdio"},
                                                        {"doorRuxSlabSocket", "socket"}};
    for (const auto& [entry, io] : entries) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(values.at(entry + ".module"), "abracadabra");
        EXPECT_FALSE(values.at(entry + ".desc").empty());
        EXPECT_FALSE(values.at(entry + ".config.name").empty());
        EXPECT_EQ(values.at(entry + ".config.cmd"), "/usr/bin/ruxslab");
        EXPECT_EQ(values.at(entry + ".config.dropFileType"), "DOOR");
        EXPECT_EQ(values.at(entry + ".config.io"), io);
        EXPECT_TRUE(values.contains(entry + ".config.args.0"));
    }
}

TEST(BbsSnippets, SynchronetInstallerFileHasWhatInstallXtrnReads)
{
    const Values values = ini_values("synchronet-install-xtrn.ini");
    EXPECT_FALSE(values.at("root.Name").empty());
    const std::string section = "prog:RUXSLAB";
    EXPECT_LE(section.size() - 5, SYNCHRONET_CODE_LIMIT);
    EXPECT_LE(values.at(section + ".name").size(), SYNCHRONET_NAME_LIMIT);
    const std::string command = values.at(section + ".cmd");
    EXPECT_LE(command.size(), SYNCHRONET_COMMAND_LIMIT);
    EXPECT_EQ(command, field_of("synchronet-scfg.txt", "Command Line"));
    // The installer evaluates settings and type with its own constants.
    const std::set<std::string> settings_flags = {"XTRN_NATIVE", "XTRN_MULTIUSER"};
    std::istringstream settings(values.at(section + ".settings"));
    std::set<std::string> flags;
    for (std::string word; settings >> word;)
        if (word != "|")
            flags.insert(word);
    EXPECT_EQ(flags, settings_flags);
    EXPECT_EQ(values.at(section + ".type"), "XTRN_DOOR32");
}

TEST(BbsSnippets, MagickaSectionHasWhatItsDoorMenuReads)
{
    const Values values = ini_values("magicka-doors.ini");
    const std::string section = "Rux-Slab Graffiti Wall";
    const std::string key = values.at(section + ".key");
    EXPECT_EQ(key.size(), 1u);
    EXPECT_EQ(std::string("QqGg").find(key), std::string::npos);
    EXPECT_EQ(values.at(section + ".stdio"), "false");
    EXPECT_EQ(std::filesystem::path(values.at(section + ".command")).filename(),
              "magicka-ruxslab.sh");
}

enum class Start { STDIO, CONNECT_BACK, DOOR32_SOCKET };

struct SnippetCase {
    const char* test_name;
    Start start;
    const char* drop_file;
    const char* control_file_snippet;  // where the snippet names BBSTYPE
    std::string (*command)();          // the snippet's command line
    const char* drop_word;             // the host's word for the drop file's place
    bool drop_word_names_file;         // the file itself, else its directory
    const char* node_word;             // the host's word for the node number
};

// The "exec" line of the Magicka script.
std::string magicka_command()
{
    const std::regex line("\\nexec ([^\\n]+)");
    std::smatch match;
    const std::string text = snippet_text("magicka-ruxslab.sh");
    EXPECT_TRUE(std::regex_search(text, match, line));
    return match[1];
}

// An ENiGMA½ entry's cmd and args.
std::string enigma_command(const std::string& entry)
{
    const Values values = hjson_values("enigma-doors.hjson");
    std::string command = values.at(entry + ".config.cmd");
    for (int index = 0; values.contains(entry + ".config.args." + std::to_string(index)); ++index)
        command += " " + values.at(entry + ".config.args." + std::to_string(index));
    return command;
}

const SnippetCase SNIPPETS[] = {
    {"EnigmaStdio", Start::STDIO, "DOOR.SYS", "enigma-doors.hjson",
     [] { return enigma_command("doorRuxSlab"); }, "{dropFileDir}", false, "{node}"},
    {"EnigmaSocket", Start::CONNECT_BACK, "DOOR.SYS", "enigma-doors.hjson",
     [] { return enigma_command("doorRuxSlabSocket"); }, "{dropFileDir}", false, "{node}"},
    {"Synchronet", Start::DOOR32_SOCKET, "DOOR32.SYS", "synchronet-install-xtrn.ini",
     [] { return ini_values("synchronet-install-xtrn.ini").at("prog:RUXSLAB.cmd"); }, "%N", false,
     "%#"},
    {"Magicka", Start::DOOR32_SOCKET, "DOOR32.SYS", "magicka-doors.ini", magicka_command,
     "$MAGICKA/node$1/", false, "$1"},
    {"Mystic", Start::STDIO, "DOOR.SYS", "mystic-menu-command.txt",
     [] { return field_of("mystic-menu-command.txt", "Data"); }, "%P", false, "%3"},
    {"Wwiv", Start::STDIO, "CHAIN.TXT", "wwiv-chain.txt",
     [] { return field_of("wwiv-chain.txt", "Filename"); }, "%C", true, "%N"},
};

// The BBS type the snippet gives for RUX.CTL.
std::string snippet_bbs_type(std::string_view name)
{
    std::smatch match;
    const std::string text = snippet_text(name);
    EXPECT_TRUE(std::regex_search(text, match, std::regex("BBSTYPE ([A-Z0-9]+)"))) << name;
    return match[1];
}

class SnippetRun : public BbsHost, public ::testing::WithParamInterface<SnippetCase> {};

TEST_P(SnippetRun, DoorStartsAsTheSnippetSaysAndTheCallerAddsALine)
{
    const SnippetCase& snippet = GetParam();
    const std::string drop_place = drop_directory + "/" +
                                   (snippet.drop_word_names_file ? snippet.drop_file : "");
    std::vector<std::pair<std::string, std::string>> words = {
        {snippet.drop_word, drop_place}, {snippet.node_word, "1"}};
    if (snippet.start == Start::CONNECT_BACK)
        words.emplace_back("{srvPort}", std::to_string(listen_for_door()));
    write_file(node_path("RUX.CTL"),
               "BBSTYPE " + snippet_bbs_type(snippet.control_file_snippet) + "\r\n");
    const std::string_view drop_file = snippet.drop_file;
    if (drop_file == "DOOR32.SYS")
        write_door32_sys("2", std::to_string(hand_over_socket(true)));
    else if (drop_file == "CHAIN.TXT")
        write_drop_file(chain_txt("JOHN DOE"));
    else
        write_drop_file(door_sys("John Doe", 60));

    // The fixture puts its own /P first; the snippet's, later, is the one
    // the door takes.
    const std::vector<std::string> parameters = parameters_of(filled_in(snippet.command(), words));
    EXPECT_TRUE(std::ranges::any_of(parameters, [](const std::string& word) {
        return word.starts_with("/P");
    }));
    start_bbs_door(parameters);
    if (snippet.start == Start::STDIO) {
        ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
        add_line_and_quit(*sysop, SNIPPET_LINE, SNIPPET_LINE);
    } else {
        if (snippet.start == Start::CONNECT_BACK) {
            ASSERT_TRUE(wait_for_door_to_connect(ACCEPT_WAIT_MS)) << sysop->screen_text();
            accept_door(false);
        }
        ASSERT_TRUE(client->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << sysop->screen_text();
        add_line_and_quit(*client, SNIPPET_LINE, SNIPPET_LINE, "\r\n");
    }
    EXPECT_EQ(door_exit_code(), 0) << sysop->screen_text();
    EXPECT_EQ(node_file(ASCII_WALL), dos_lines({EARLIER_PLAIN_LINE, SNIPPET_LINE}));
}

INSTANTIATE_TEST_SUITE_P(Examples, SnippetRun, ::testing::ValuesIn(SNIPPETS),
                         [](const ::testing::TestParamInfo<SnippetCase>& info) {
                             return std::string(info.param.test_name);
                         });

}  // namespace
