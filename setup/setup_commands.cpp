// The setup program's commands.
//
// Deliberate choices:
// - set judges every value before anything is written: one refused value
//   leaves the file as it was, so a script that fails can simply be run
//   again. The refusal names the values the door takes, and the exit code
//   is 2, as for a bad command line.
// - set and unset go through the edit the pages use: every other line of
//   the file stays in its place, and the new file is moved into place whole.
//   A set that leaves the FTN keys short of a shared wall is done, and told
//   on standard error: the sysop may be setting them one command at a time.
// - A flag key (FOSSIL, MONO, ...) takes Y or N on the command line, as at
//   its page; show prints it as Y, so show's lines are set's arguments.
// - init fills only a directory that is new or empty, so it never touches
//   a node already in use. The sample node is the installed one: beside the
//   program (../share/ruxslab/sample-node, wherever the package was put),
//   else where the build would install it. The walls, log and last-line
//   pair start empty, and RUXSLAB.DAT names them with the directory's full
//   path, so the door finds them whatever directory a BBS starts it in.
#include "setup/setup_commands.h"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "ftn/ftn_settings.h"
#include "platform/dos/dos_file.h"
#include "platform/process/process.h"
#include "platform/process/program_options.h"
#include "platform/process/sysop_message.h"
#include "setup/control_file.h"
#include "setup/key_rules.h"
#include "setup/sample_node.h"
#include "setup/setup_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int FILE_FAILURE = 1;
constexpr std::string_view NODE_SWITCH = "/M";
// The entries of the path list that start empty: log, walls, last-line pair.
constexpr std::size_t FIRST_EMPTY_ENTRY = 1;
constexpr std::size_t LAST_EMPTY_ENTRY = 5;

struct CommandLineError {
    std::string message;
};

// The node a command's words name with "/M N" or "/MN" in front, and the
// words after it.
struct NodeWords {
    std::string node;
    std::span<const std::string> rest;
};

// Splits off the node switch; without it the node is the local one.
NodeWords node_words(std::span<const std::string> words)
{
    if (words.empty() || words.front().size() < 2 ||
        (words.front().substr(0, 2) != NODE_SWITCH && words.front().substr(0, 2) != "/m"))
        return {"", words};
    if (words.front().size() > 2)
        return {words.front().substr(2), words.subspan(1)};
    if (words.size() < 2)
        throw CommandLineError{"/M needs a node"};
    return {words[1], words.subspan(2)};
}

// The value a line holds, for any key: set's argument for it.
std::string shown_value(const std::string& key, const std::string& line)
{
    const KeyRule* rule = find_key_rule(key);
    const KeyRule any_text{key, "", ValueKind::TEXT};
    return line_value(rule != nullptr ? *rule : any_text, line);
}

// show: each key of the file and its value, one a line.
int show_keys(std::span<const std::string> words)
{
    const NodeWords node = node_words(words);
    if (!node.rest.empty())
        throw CommandLineError{"takes no words after the node"};
    const ControlFile file = read_control_file(control_file_name(node.node));
    if (!file.found) {
        tell_sysop("show: " + file.name + ": no such control file");
        return FILE_FAILURE;
    }
    for (const std::string& key : file_keys(file)) {
        std::string value = shown_value(key, *key_line(file, key));
        std::cout << key << (value.empty() ? "" : " " + value) << "\n";
    }
    return 0;
}

// Tells when the file's FTN keys, each well formed, still leave the shared
// wall off (FTNAREA set before the keys it needs): the door would say so
// at every start.
void warn_of_ftn_fault(const std::string& name)
{
    const std::optional<std::vector<FtnSettingLine>> lines = read_ftn_setting_lines(name);
    const std::string error = lines ? check_ftn_settings(*lines).error : "";
    if (!error.empty())
        tell_sysop("set: " + name + ": the InterBBS wall stays off: " + error);
}

// set: the pairs judged, then written.
int set_keys(std::span<const std::string> words)
{
    const NodeWords node = node_words(words);
    if (node.rest.empty() || node.rest.size() % 2 != 0)
        throw CommandLineError{"takes pairs of KEY VALUE"};
    std::vector<KeyEdit> edits;
    for (std::size_t index = 0; index < node.rest.size(); index += 2) {
        const KeyRule* rule = find_key_rule(node.rest[index]);
        if (rule == nullptr) {
            tell_sysop("set: " + node.rest[index] + ": not a key the door reads");
            return USAGE_ERROR_EXIT_CODE;
        }
        ValueJudgement judgement = judge_value(*rule, node.rest[index + 1]);
        if (!judgement.refusal.empty()) {
            tell_sysop("set: " + judgement.refusal);
            return USAGE_ERROR_EXIT_CODE;
        }
        edits.push_back({std::string(rule->key), judgement.line});
    }
    const std::string name = control_file_name(node.node);
    write_control_file(read_control_file(name), edits);
    warn_of_ftn_fault(name);
    return 0;
}

// unset: every line of each key taken out.
int unset_keys(std::span<const std::string> words)
{
    const NodeWords node = node_words(words);
    if (node.rest.empty())
        throw CommandLineError{"takes one KEY or more"};
    const ControlFile file = read_control_file(control_file_name(node.node));
    if (!file.found)
        return 0;
    std::vector<KeyEdit> edits;
    for (const std::string& key : node.rest)
        edits.push_back({line_key(key), std::nullopt});
    write_control_file(file, edits);
    return 0;
}

// A file failure of init, told with what failed.
int init_failure(const std::string& operation, const fs::path& path, const std::error_code& error)
{
    tell_sysop("init: " + operation + " " + path.string() + ": " + error.message());
    return FILE_FAILURE;
}

// The sample's path list, read as the door reads one.
SetupPaths read_sample_paths(const fs::path& file)
{
    SetupPaths paths;
    TextFile text;
    text_open_read(text, file.string());
    for (std::string& path : paths)
        path = text_read_line(text);
    text_close(text);
    return paths;
}

// The node's path list: the directory, and each file of the sample's list
// by its name in the directory.
SetupPaths node_paths(const fs::path& directory, const SetupPaths& sample)
{
    SetupPaths paths;
    paths[0] = directory.string() + "/";
    for (std::size_t entry = 1; entry < PATH_COUNT; ++entry)
        paths[entry] = (directory / fs::path(sample[entry]).filename()).string();
    return paths;
}

// init: a new node directory from the sample node.
int init_node(std::span<const std::string> words)
{
    if (words.size() != 1)
        throw CommandLineError{"takes one DIRECTORY"};
    const fs::path sample = sample_node_directory();
    std::error_code error;
    if (!fs::exists(sample / "RUXSLAB.DAT", error)) {
        tell_sysop("init: no sample node found (" + sample.string() + ")");
        return FILE_FAILURE;
    }
    const fs::path directory = fs::absolute(words.front(), error).lexically_normal();
    if (fs::exists(directory, error) && !fs::is_empty(directory, error)) {
        tell_sysop("init: " + directory.string() + ": not empty");
        return FILE_FAILURE;
    }
    if (fs::create_directories(directory, error); error)
        return init_failure("creating", directory, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(sample, error)) {
        const fs::path target = directory / entry.path().filename();
        if (entry.is_regular_file() && !fs::copy_file(entry.path(), target, error))
            return init_failure("copying to", target, error);
    }
    const SetupPaths paths = node_paths(directory, read_sample_paths(sample / "RUXSLAB.DAT"));
    for (std::size_t entry = FIRST_EMPTY_ENTRY; entry <= LAST_EMPTY_ENTRY; ++entry)
        if (fs::resize_file(paths[entry], 0, error); error)
            return init_failure("emptying", paths[entry], error);
    write_setup_paths(paths, (directory / "RUXSLAB.DAT").string());
    return 0;
}

struct SetupCommand {
    std::string_view name;
    int (*run)(std::span<const std::string> words);
};

constexpr SetupCommand SETUP_COMMANDS[] = {
    {"init", init_node},
    {"show", show_keys},
    {"set", set_keys},
    {"unset", unset_keys},
};

}  // namespace

extern const std::string_view SETUP_USAGE =
    "usage: ruxsetup\n"
    "       ruxsetup init DIRECTORY\n"
    "       ruxsetup show [/M NODE]\n"
    "       ruxsetup set [/M NODE] KEY VALUE [KEY VALUE ...]\n"
    "       ruxsetup unset [/M NODE] KEY [KEY ...]\n"
    "       ruxsetup --help | --version\n"
    "Without a command it shows its menu. Run it in a node directory (one\n"
    "holding RUXSLAB.DAT); see ruxsetup(1).\n";

// The command's run; a bad command line is told with the usage, a failing
// file with what failed.
std::optional<int> run_setup_command(std::span<const std::string> words)
{
    for (const SetupCommand& command : SETUP_COMMANDS) {
        if (words.empty() || words.front() != command.name)
            continue;
        try {
            return command.run(words.subspan(1));
        } catch (const CommandLineError& error) {
            tell_sysop(std::string(command.name) + ": " + error.message);
            std::cerr << SETUP_USAGE;
            return USAGE_ERROR_EXIT_CODE;
        } catch (const RuntimeError& error) {
            tell_sysop(error.detail().empty() ? error.what() : error.detail());
            return FILE_FAILURE;
        }
    }
    return std::nullopt;
}
