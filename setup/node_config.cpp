// The control-file writer of the setup program.
//
// Deliberate choices:
// - The control file is created as soon as the node is known and each line
//   is written as its answer comes, so an older file of the node is always
//   replaced whole, never merged.
// - Answers are written exactly as typed and never checked; the door judges
//   them when it reads the file.
#include "setup/node_config.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/dos/dos_file.h"
#include "platform/console/window_kit.h"
#include "setup/node_pages.h"
#include "setup/setup_screen.h"

namespace {

constexpr std::string_view NODE_PROMPT = "What node?";
constexpr std::string_view CONTROL_FILE_PREFIX = "rux";
constexpr std::string_view CONTROL_FILE_EXTENSION = ".ctl";

// True for the keys that answer yes.
bool is_yes(std::uint8_t key)
{
    return key == 'Y' || key == 'y';
}

// Shows the question in the current colour, reads its answer and writes the
// control-file line it gives.
void answer_question(const NodeQuestion& question, TextFile& control_file)
{
    console_write_line(question.question);
    if (question.kind == AnswerKind::YES_NO) {
        if (is_yes(read_setup_key()))
            text_write_line(control_file, question.file_text);
        return;
    }
    const std::string answer = console_read_line();
    if (question.kind == AnswerKind::TEXT || !answer.empty())
        text_write_line(control_file, std::string(question.file_text) + answer);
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

// Runs the node configuration in its windows.
void configure_node()
{
    const std::string file_name = ask_control_file_name();
    TextFile control_file;
    text_create_replacing(control_file, file_name);
    open_setup_window(NODE_SETTINGS_WINDOW);
    for (const NodeQuestion& question : NAME_QUESTIONS) {
        answer_question(question, control_file);
        console_write_line();
    }
    for (const NodePage& page : NODE_PAGES) {
        console_clear_window();
        setup_write_lines(page.explanation);
        answer_question(page.question, control_file);
    }
    text_close(control_file);
    close_window();
}
