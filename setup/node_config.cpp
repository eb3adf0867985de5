// The control-file writer of the setup program.
//
// Deliberate choices:
// - Each question shows the key's current value beside its text (the text
//   itself is the page's own). Enter keeps the value, a lone "-" takes the
//   key out, anything else is judged as the door would judge it, and a
//   value the door would refuse is refused there with what it takes.
// - Only what is answered changes: every other line of an earlier file of
//   the node (DEVICE2, STATUS, comments, ...) stays as it was, in its place.
//   The port line's key is the first word of its answer, so it replaces
//   that PORTn line only; a "-" there takes out every PORTn line.
// - The Linux keys have a page of their own after the classic questions,
//   which one key skips whole.
// - The file is created before the questions, so a name that cannot be
//   created stops the program at once; it is written beside the old one and
//   moved into place after the last answer, so a Ctrl-C on the way leaves
//   the old file as it was.
#include "setup/node_config.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ftn/ftn_text.h"
#include "platform/console/console.h"
#include "platform/console/window_kit.h"
#include "platform/dos/dos_file.h"
#include "setup/control_file.h"
#include "setup/key_rules.h"
#include "setup/node_pages.h"
#include "setup/setup_screen.h"

namespace {

constexpr std::string_view NODE_PROMPT = "What node?";
constexpr std::string_view REMOVE_ANSWER = "-";
constexpr std::string_view LINUX_QUESTION_PREFIX = "Enter ";
constexpr std::string_view EXPLANATION_CODE = "`0";
constexpr std::string_view PORT_LINE_REFUSAL =
    ": not PORT1 to PORT4 with an address and an IRQ (PORT3 03E8 15)";
constexpr int COLOUR_LIGHT_RED = 12;
constexpr std::uint8_t ENTER_KEY = '\r';

// True for the keys that answer yes.
bool is_yes(std::uint8_t key)
{
    return key == 'Y' || key == 'y';
}

// The rule of a key every page asks; the tables hold only keys the door reads.
const KeyRule& rule_of(std::string_view key)
{
    return *find_key_rule(key);
}

// The PORTn keys the file sets.
std::vector<std::string> port_keys(const ControlFile& file)
{
    std::vector<std::string> keys;
    for (const std::string& key : file_keys(file)) {
        const KeyRule* rule = find_key_rule(key);
        if (rule != nullptr && rule->kind == ValueKind::PORT_ENTRY)
            keys.push_back(key);
    }
    return keys;
}

// The key's value in the file as a question shows it; empty without one.
std::string shown_value(const NodeQuestion& question, const ControlFile& file)
{
    if (question.kind == AnswerKind::PORT_LINE) {
        std::string lines;
        for (const std::string& key : port_keys(file))
            lines += (lines.empty() ? "" : ", ") + key + " " +
                     line_value(rule_of(key), *key_line(file, key));
        return lines;
    }
    const std::optional<std::string> line = key_line(file, question.key);
    if (question.kind == AnswerKind::YES_NO)
        return line ? "Y" : "N";
    if (!line)
        return {};
    const std::string value = line_value(rule_of(question.key), *line);
    if (question.kind == AnswerKind::ON_OFF && upper_ascii(value) == "ON")
        return "Y";
    if (question.kind == AnswerKind::ON_OFF && upper_ascii(value) == "OFF")
        return "N";
    return value;
}

// The question as a plain line in the current colour, the value beside it.
void write_question(std::string_view text, const std::string& value)
{
    console_write_text(text);
    if (!value.empty())
        console_write_text(" [" + value + "]");
    console_write_line();
}

// Shows why an answer is refused, in light red, and goes back to the colour
// the page had.
void write_refusal(const std::string& refusal)
{
    const std::uint8_t attribute = console_attribute();
    console_set_fore(COLOUR_LIGHT_RED);
    console_write_line(refusal);
    console_set_attribute(attribute);
}

// The edit a typed port line gives, or its refusal.
ValueJudgement judge_port_line(const std::string& answer)
{
    const KeyRule* rule = find_key_rule(line_key(answer));
    if (rule == nullptr || rule->kind != ValueKind::PORT_ENTRY)
        return {std::nullopt, answer + std::string(PORT_LINE_REFUSAL)};
    ValueJudgement judgement = judge_value(*rule, line_value(*rule, answer));
    if (judgement.refusal.empty())
        judgement.line = answer;
    return judgement;
}

// The edits a single key gives: none for Enter, which keeps the value.
std::vector<KeyEdit> key_answer(const NodeQuestion& question)
{
    const std::uint8_t key = read_setup_key();
    if (key == ENTER_KEY)
        return {};
    const KeyRule& rule = rule_of(question.key);
    std::string_view value = is_yes(key) ? "Y" : "N";
    if (question.kind == AnswerKind::ON_OFF)
        value = is_yes(key) ? "ON" : key == 'N' || key == 'n' ? "OFF" : "";
    if (value.empty())
        return {{std::string(question.key), std::nullopt}};
    return {{std::string(question.key), judge_value(rule, value).line}};
}

// The edits that take the question's keys out.
std::vector<KeyEdit> removal(const NodeQuestion& question, const ControlFile& file)
{
    if (question.kind != AnswerKind::PORT_LINE)
        return {{std::string(question.key), std::nullopt}};
    std::vector<KeyEdit> edits;
    for (const std::string& key : port_keys(file))
        edits.push_back({key, std::nullopt});
    return edits;
}

// Reads typed answers until one is taken: the edits it gives (none for
// Enter, which keeps the value).
std::vector<KeyEdit> typed_answer(const NodeQuestion& question, std::string_view text,
                                  const ControlFile& file)
{
    while (true) {
        const std::string answer = console_read_line();
        if (answer.empty())
            return {};
        if (answer == REMOVE_ANSWER)
            return removal(question, file);
        ValueJudgement judgement = question.kind == AnswerKind::PORT_LINE
                                       ? judge_port_line(answer)
                                       : judge_value(rule_of(question.key), answer);
        if (judgement.refusal.empty())
            return {{question.kind == AnswerKind::PORT_LINE ? line_key(answer)
                                                            : std::string(question.key),
                     judgement.line}};
        write_refusal(judgement.refusal);
        write_question(text, shown_value(question, file));
    }
}

// Shows the question with the current value and reads its answer.
std::vector<KeyEdit> answer_question(const NodeQuestion& question, std::string_view text,
                                     const ControlFile& file)
{
    write_question(text, shown_value(question, file));
    if (question.kind == AnswerKind::YES_NO || question.kind == AnswerKind::ON_OFF)
        return key_answer(question);
    return typed_answer(question, text, file);
}

// Adds the edits of one answer.
void add_edits(std::vector<KeyEdit>& edits, std::vector<KeyEdit> answer)
{
    edits.insert(edits.end(), answer.begin(), answer.end());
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

// The Linux page: its question, then each key with its explanation unless
// the question is answered with any key but Y.
void ask_linux_keys(std::vector<KeyEdit>& edits, const ControlFile& file)
{
    console_clear_window();
    setup_write_lines(LINUX_PAGE_EXPLANATION);
    write_question(LINUX_PAGE_QUESTION.question, {});
    if (!is_yes(read_setup_key()))
        return;
    console_clear_window();
    for (const LinuxKey& key : LINUX_KEYS) {
        setup_write_coded(std::string(EXPLANATION_CODE) + std::string(key.explanation));
        const std::string text = std::string(LINUX_QUESTION_PREFIX) + std::string(key.key);
        add_edits(edits, answer_question({text, AnswerKind::TYPED, key.key}, text, file));
    }
}

// Asks every question of the node settings, in their windows and pages.
std::vector<KeyEdit> ask_node_settings(const ControlFile& file)
{
    std::vector<KeyEdit> edits;
    open_setup_window(NODE_SETTINGS_WINDOW);
    for (const NodeQuestion& question : NAME_QUESTIONS) {
        add_edits(edits, answer_question(question, question.question, file));
        console_write_line();
    }
    for (const NodePage& page : NODE_PAGES) {
        console_clear_window();
        setup_write_lines(page.explanation);
        add_edits(edits, answer_question(page.question, page.question.question, file));
    }
    ask_linux_keys(edits, file);
    return edits;
}

}  // namespace

// Runs the node configuration in its windows.
void configure_node()
{
    const std::string file_name = ask_control_file_name();
    const ControlFile earlier = read_control_file(file_name);
    TextFile control_file;
    text_create_replacing(control_file, file_name);
    const std::vector<KeyEdit> edits = ask_node_settings(earlier);
    write_control_lines(control_file, earlier, edits);
    close_window();
}
