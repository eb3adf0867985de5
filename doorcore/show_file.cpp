// Text file display.
//
// Deliberate choices:
// - A name without an extension is tried with the extension of the caller's
//   graphics mode and then of every lower mode; ANSI-type files found that way
//   (".ASC", ".ANS") are art and are sent without page prompts, while a name
//   given with its extension is always paged.
// - The local ANSI routing is restored on every way out, an end of the run
//   inside a key wait included, so the exit texts are never swallowed by the
//   interpreter.
#include "doorcore/show_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "comm/comm.h"
#include "console/environment.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos_file.h"

namespace {

// Extension tried for each graphics mode value 0..5.
constexpr std::array<std::string_view, 6> GRAPHICS_EXTENSIONS = {"", "", ".ASC", ".ANS", ".MUS", ".ANS"};

constexpr char LINE_FEED = 10;
constexpr char CTRL_C = 3;
constexpr char CTRL_K = 11;
constexpr char CTRL_S = 19;
constexpr int PAGE_PROMPT_LINE = 24;  // 23 lines per page

struct PromptPiece {
    int colour;
    std::string_view text;
};

// "[C]ontinue,[S]top,[N]on-stop ? " with its letters in yellow: 38 characters.
constexpr std::array<PromptPiece, 7> PAGE_PROMPT = {{
    {3, "       ["},
    {14, "C"},
    {3, "]ontinue,["},
    {14, "S"},
    {3, "]top,["},
    {14, "N"},
    {3, "]on-stop ? "},
}};
constexpr std::size_t PAGE_PROMPT_LENGTH = 38;

// Sets local_ansi_routing for the length of one display and puts it back.
class LocalAnsiRouting {
public:
    LocalAnsiRouting() : saved_(door_output.local_ansi_routing) { door_output.local_ansi_routing = true; }
    ~LocalAnsiRouting() { door_output.local_ansi_routing = saved_; }
    LocalAnsiRouting(const LocalAnsiRouting&) = delete;
    LocalAnsiRouting& operator=(const LocalAnsiRouting&) = delete;

private:
    bool saved_;
};

struct ChosenFile {
    std::string name;  // empty: no candidate is readable
    bool non_stop = false;
};

// The file to show: the name itself when it has an extension, otherwise the
// first readable variant for the caller's graphics mode or a lower one.
ChosenFile choose_file(std::string_view file_name)
{
    if (file_name.find('.') != std::string_view::npos) {
        return {std::string(file_name), false};
    }
    const int highest = std::min<int>(door.graphics_mode, GRAPHICS_EXTENSIONS.size() - 1);
    for (int mode = highest; mode >= 0; --mode) {
        std::string candidate = std::string(file_name) + std::string(GRAPHICS_EXTENSIONS[mode]);
        if (file_readable(candidate)) {
            const bool art = mode == GRAPHICS_IBM || mode == GRAPHICS_ANSI || mode == GRAPHICS_RIP;
            return {std::move(candidate), art};
        }
    }
    return {};
}

enum class PromptAnswer { CONTINUE, STOP, NON_STOP, BREAK_OFF };

// The page prompt: shown, answered, and taken back off the line. Ctrl-K or
// Ctrl-C as the answer breaks the display off as it does during a page: on a
// fast line the caller's Ctrl-K nearly always lands on the prompt.
PromptAnswer ask_page_prompt()
{
    for (const PromptPiece& piece : PAGE_PROMPT) {
        set_colour(piece.colour, 0);
        write_text(piece.text);
    }
    set_colour(15, 0);
    const std::uint8_t answer = get_key();
    write_text(std::string(PAGE_PROMPT_LENGTH, '\b'));
    clear_to_eol();
    if (is_letter_key(answer, 'S')) {
        return PromptAnswer::STOP;
    }
    if (answer == CTRL_K || answer == CTRL_C) {
        return PromptAnswer::BREAK_OFF;
    }
    return is_letter_key(answer, 'N') ? PromptAnswer::NON_STOP : PromptAnswer::CONTINUE;
}

enum class DisplayEnd { MISSING, BROKEN_OFF, FINISHED };

// Sends the chosen file, page by page unless non-stop, watching the caller's
// keys between characters.
DisplayEnd send_file(TextFile& file, bool non_stop)
{
    bool stop = false;
    int line_count = 1;
    char character = 0;
    std::uint8_t last_key = ' ';
    while (!text_eof(file) && !stop) {
        if (character == LINE_FEED) {
            ++line_count;
        }
        if (line_count == PAGE_PROMPT_LINE && !non_stop) {
            line_count = 1;
            const PromptAnswer answer = ask_page_prompt();
            stop = answer == PromptAnswer::STOP;
            non_stop = answer == PromptAnswer::NON_STOP;
            if (answer == PromptAnswer::BREAK_OFF) {
                last_key = CTRL_K;
            }
        }
        character = text_read_char(file);
        if (key_waiting()) {
            last_key = get_key();
        }
        if (last_key == CTRL_S) {
            last_key = get_key();
        }
        if (last_key == CTRL_K || last_key == CTRL_C) {
            text_close(file);
            comm_purge_output();
            write_line();
            return DisplayEnd::BROKEN_OFF;
        }
        if (!stop) {
            write_char(character);
        }
    }
    text_close(file);
    return DisplayEnd::FINISHED;
}

// One display with the routing set: choose, open, send.
DisplayEnd display_file(std::string_view file_name)
{
    const ChosenFile chosen = choose_file(file_name);
    TextFile file;
    if (chosen.name.empty() || text_try_open_read(file, chosen.name) != 0) {
        write_line("File " + std::string(file_name) + " missing - please inform sysop");
        return DisplayEnd::MISSING;
    }
    return send_file(file, chosen.non_stop);
}

}  // namespace

// Shows a text file to the caller and on the local screen.
void show_file(std::string_view file_name)
{
    DisplayEnd end;
    {
        const LocalAnsiRouting routing;
        end = display_file(file_name);
    }
    if (end == DisplayEnd::FINISHED) {
        set_fore(door.normal_fore);
    }
}
