// What a caller on today's terminals types and gets, as byte streams over a
// real, clean socket line: each case is a key or line read, a clear, a page
// prompt or a text sent, with the bytes the caller typed, what the door took
// from them and every byte it sent back. The cases of terminals that need
// nothing new stand beside those of xterm-type and UTF-8 terminals.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "doorcore/show_file.h"
#include "tests/doorcore/doorcore_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

enum class Action {
    READ_LINE_THEN_KEY,  // result: the line, "|", the key after it
    KEYS,                // result: every key before the closing "#"
    CLEAR_SCREEN,
    PAGE_PROMPT,         // a 24-line file; sent: from the prompt's backspaces on
    SEND_TEXT,           // write_text of the input
};

struct StreamCase {
    const char* name;
    Action action;
    std::string_view input;  // typed by the caller, or the text sent
    std::string_view result;
    std::string_view sent;
    bool utf8 = false;
};

const std::string PROMPT_ERASURE = std::string(38, '\b');
const std::string PAGE_PROMPT_SENT = PROMPT_ERASURE + "\x1b[Kline 24\r\n\x1b[0m";

const StreamCase STREAM_CASES[] = {
    // Screens start at the top left on every terminal.
    {"ClearHomesTheCursor", Action::CLEAR_SCREEN, "", "", "\x1b[2J\x1b[H"},
    // Backspace, as BS or as DEL, erases.
    {"BackspaceErases", Action::READ_LINE_THEN_KEY, "ab\bc\rY", "ac|Y", "ab\b \bc\r\n"},
    {"DeleteErases", Action::READ_LINE_THEN_KEY, "ab\x7f\x7f\x7f" "c\rY", "c|Y",
     "ab\b \b\b \bc\r\n"},
    // Cursor and function keys are neither choices nor typed text.
    {"MenuLettersStayChoices", Action::KEYS, "Aq#", "Aq", ""},
    {"CursorAndFunctionKeysAreNoChoices", Action::KEYS,
     "\x1b[A\x1b[H\x1b[1~\x1b[F\x1bOP\x1b[11~\x1b[5~\x1b[6~\x1bOA#", "", ""},
    {"CursorKeysTypeNothingIntoALine", Action::READ_LINE_THEN_KEY, "ab\x1b[D\x1b[Cc\r\x1b[BY",
     "abc|Y", "abc\r\n"},
    {"EscapeFollowedByAKeyIsBoth", Action::KEYS, "\x1bq#", "\x1bq", ""},
    // Enter is one key whatever the terminal sends for it.
    {"CarriageReturnIsEnter", Action::READ_LINE_THEN_KEY, "hello\rY", "hello|Y", "hello\r\n"},
    {"CarriageReturnLineFeedIsOneEnter", Action::READ_LINE_THEN_KEY, "hello\r\nY", "hello|Y",
     "hello\r\n"},
    {"CarriageReturnNulIsOneEnter", Action::READ_LINE_THEN_KEY, std::string_view("hi\r\0Y", 5),
     "hi|Y", "hi\r\n"},
    // A UTF-8 terminal gets and types the door's code page 437 as UTF-8.
    {"CodePage437TerminalGetsTheBytes", Action::SEND_TEXT, "\x82\xb1\xc9\xcd\xbb\x1b[0m", "",
     "\x82\xb1\xc9\xcd\xbb\x1b[0m"},
    {"Utf8TerminalGetsUtf8", Action::SEND_TEXT, "\x82\xb1\xc9\xcd\xbb\x1b[0m", "",
     "\xc3\xa9\xe2\x96\x92\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\x1b[0m", true},
    {"CodePage437TerminalsHighBytesAreDots", Action::READ_LINE_THEN_KEY, "\x82\rY", ".|Y",
     ".\r\n"},
    {"Utf8TerminalTypesCodePage437", Action::READ_LINE_THEN_KEY,
     "\xc3\xa9\xe2\x96\x92\xe2\x82\xac\x7f!\rY", "\x82\xb1!|Y",
     "\xc3\xa9\xe2\x96\x92?\b \b!\r\n", true},
    // The page prompt goes from the caller's row too.
    {"PagePromptIsErasedOnTheCallersRow", Action::PAGE_PROMPT, " ", "",
     PAGE_PROMPT_SENT},
};

class CallerStreams : public DoorcoreTest, public ::testing::WithParamInterface<StreamCase> {
protected:
    // Runs the case's action; answers the result.
    std::string run(const StreamCase& stream_case)
    {
        door.caller_utf8 = stream_case.utf8;
        caller_input_reset(caller_input, stream_case.utf8);
        switch (stream_case.action) {
        case Action::READ_LINE_THEN_KEY: {
            caller->type(stream_case.input);
            std::string line = read_line();
            return line + "|" + static_cast<char>(get_key());
        }
        case Action::KEYS: {
            caller->type(stream_case.input);
            std::string keys;
            for (std::uint8_t key = get_key(); key != '#'; key = get_key())
                keys += static_cast<char>(key);
            return keys;
        }
        case Action::CLEAR_SCREEN:
            clear_screen();
            return {};
        case Action::PAGE_PROMPT:
            show_page(stream_case.input);
            return {};
        case Action::SEND_TEXT:
            write_text(stream_case.input);
            return {};
        }
        return {};
    }

    // A file one line longer than a page, the prompt answered with the key.
    void show_page(std::string_view key)
    {
        TemporaryDirectory directory;
        std::string lines;
        for (int number = 1; number <= 24; ++number)
            lines += "line " + std::to_string(number) + "\r\n";
        write_file(directory.file_path("PAGE.TXT"), lines);
        caller->type(key);
        show_file("PAGE.TXT");
    }
};

TEST_P(CallerStreams, TypedAndSentBytes)
{
    const StreamCase& stream_case = GetParam();
    comm.telnet = false;  // a clean line: nothing folds CR LF before the door
    connect_caller();
    door.status_line_on = false;
    EXPECT_EQ(run(stream_case), stream_case.result);
    std::string sent = caller->received();
    if (stream_case.action == Action::PAGE_PROMPT)
        sent.erase(0, sent.find(PROMPT_ERASURE));
    EXPECT_EQ(sent, stream_case.sent);
}

INSTANTIATE_TEST_SUITE_P(DoorCore, CallerStreams, ::testing::ValuesIn(STREAM_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
