// The control-file writer of the setup program.
//
// Deliberate choices:
// - The answers decide every key the questions ask for; every other line of
//   an earlier file of the node (DEVICE2, MAXTIME, STATUS, comments, ...)
//   stays as it was, in its place. An answered key takes the place of its
//   first line in the earlier file, its later lines go, and a key the
//   earlier file did not have is added at the end, in the order of the
//   questions. A question answered with no line (Enter, or not "Y") takes
//   its key out. The port line's key is the first word of its answer, so it
//   replaces that PORTn line only.
// - The file is written beside the old one and moved into its place when it
//   is whole, after the last answer, so a Ctrl-C or a crash on the way
//   leaves the old file as it was.
// - Answers are written exactly as typed and never checked; the door judges
//   them when it reads the file.
#include "setup/node_config.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/window_kit.h"
#include "platform/dos/dos_file.h"
#include "platform/process/process.h"
#include "setup/node_pages.h"
#include "setup/setup_screen.h"

namespace {

constexpr std::string_view NODE_PROMPT = "What node?";
constexpr std::string_view CONTROL_FILE_PREFIX = "rux";
constexpr std::string_view CONTROL_FILE_EXTENSION = ".ctl";
constexpr int FILE_NOT_FOUND = 2;
constexpr int PATH_NOT_FOUND = 3;

// A key the questions decide, and the line its answer gives (none: the key
// is taken out).
struct AnsweredKey {
    std::string key;
    std::optional<std::string> line;
    bool placed = false;
};

// The key of a control-file line: its first word in upper case; empty for a
// comment (";" in column 1 or 2) and a blank line.
std::string line_key(std::string_view line)
{
    if ((!line.empty() && line[0] == ';') || (line.size() > 1 && line[1] == ';'))
        return {};
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    std::string key(line.substr(start, line.find(' ', start) - start));
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

// True for the keys that answer yes.
bool is_yes(std::uint8_t key)
{
    return key == 'Y' || key == 'y';
}

// True for the keys that answer no.
bool is_no(std::uint8_t key)
{
    return key == 'N' || key == 'n';
}

// The line a single-key answer gives.
std::optional<std::string> key_answer_line(const NodeQuestion& question, std::uint8_t key)
{
    if (question.kind == AnswerKind::ON_OFF && (is_yes(key) || is_no(key)))
        return std::string(question.file_text) + (is_yes(key) ? "ON" : "OFF");
    if (question.kind == AnswerKind::YES_NO && is_yes(key))
        return std::string(question.file_text);
    return std::nullopt;
}

// Shows the question in the current colour and reads its answer: the key it
// decides and the control-file line it gives.
AnsweredKey answer_question(const NodeQuestion& question)
{
    console_write_line(question.question);
    AnsweredKey answered{line_key(question.file_text), std::nullopt};
    if (question.kind == AnswerKind::YES_NO || question.kind == AnswerKind::ON_OFF) {
        answered.line = key_answer_line(question, read_setup_key());
        return answered;
    }
    const std::string answer = console_read_line();
    if (question.kind == AnswerKind::TEXT || !answer.empty())
        answered.line = std::string(question.file_text) + answer;
    if (question.file_text.empty())
        answered.key = line_key(answer);
    return answered;
}

// Asks which node to configure; answers its control-file name.
std::string ask_control_file_name()
{
    open_setup_window(NODE_QUESTION_WINDOW);
    setup_write_coded(NODE_PROMPT);
    const std::string name = control_file_name(console_read_line());
    close_window();
    return name;
}

// The lines of an earlier control file of the node; none without one.
std::vector<std::string> earlier_lines(const std::string& file_name)
{
    TextFile file;
    int error = text_try_open_read(file, file_name);
    if (error == FILE_NOT_FOUND || error == PATH_NOT_FOUND)
        return {};
    if (error != 0)
        raise_runtime_error(error);
    std::vector<std::string> lines;
    while (!text_eof(file))
        lines.push_back(text_read_line(file));
    text_close(file);
    return lines;
}

// Asks every question of the node settings, in their windows and pages.
std::vector<AnsweredKey> ask_node_settings()
{
    std::vector<AnsweredKey> answers;
    open_setup_window(NODE_SETTINGS_WINDOW);
    for (const NodeQuestion& question : NAME_QUESTIONS) {
        answers.push_back(answer_question(question));
        console_write_line();
    }
    for (const NodePage& page : NODE_PAGES) {
        console_clear_window();
        setup_write_lines(page.explanation);
        answers.push_back(answer_question(page.question));
    }
    return answers;
}

// Writes the lines of every answer of the key not written yet.
void place_answers(TextFile& file, std::vector<AnsweredKey>& answers, const std::string& key)
{
    for (AnsweredKey& answered : answers) {
        if (answered.key != key || answered.placed)
            continue;
        if (answered.line)
            text_write_line(file, *answered.line);
        answered.placed = true;
    }
}

// The earlier lines with the answered keys in place, then the answers of
// keys the earlier file did not have.
void write_control_file(TextFile& file, const std::vector<std::string>& earlier,
                        std::vector<AnsweredKey>& answers)
{
    for (const std::string& line : earlier) {
        const std::string key = line_key(line);
        auto answers_key = [&key](const AnsweredKey& answered) { return answered.key == key; };
        bool answered = !key.empty() && std::any_of(answers.begin(), answers.end(), answers_key);
        if (answered)
            place_answers(file, answers, key);
        else
            text_write_line(file, line);
    }
    for (AnsweredKey& answered : answers)
        place_answers(file, answers, answered.key);
}

}  // namespace

// The control-file name for a node answer.
std::string control_file_name(std::string_view node_answer)
{
    const bool local = node_answer.empty() || node_answer == "L" || node_answer == "l";
    std::string name(CONTROL_FILE_PREFIX);
    if (!local)
        name += node_answer;
    return name += CONTROL_FILE_EXTENSION;
}

// Runs the node configuration in its windows. The new file is started
// before the questions, so a name that cannot be created stops the program
// at once.
void configure_node()
{
    const std::string file_name = ask_control_file_name();
    const std::vector<std::string> earlier = earlier_lines(file_name);
    TextFile control_file;
    text_create_replacing(control_file, file_name);
    std::vector<AnsweredKey> answers = ask_node_settings();
    write_control_file(control_file, earlier, answers);
    text_close(control_file);
    close_window();
}
