// Split-screen chat between sysop and caller in rows 19 to 24, and the
// message that tells the caller the sysop is ending the run.
//
// Deliberate choices: the chat keeps no screen of its own; it follows the
// local cursor, which moves with every write also while the local screen is
// off, and wraps words by erasing them from the end of the row and writing
// them again on the next. The conversation alternates between rows 19-21 and
// 22-24, so the banner is overwritten once the talk wraps back to row 19.
#include "doorcore/sysop_chat.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/environment.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "platform/host/clock.h"
#include "platform/console/console.h"

namespace {

constexpr std::string_view BANNER =
    " The SYSOP wants to chat with you.       [ESC] to exit.";
constexpr std::string_view LINE_MARKER = "\xAF";
constexpr std::string_view EJECT_MESSAGE =
    "The SYSOP has terminated the game and is returning you to the BBS!";
constexpr std::string_view ERASE_CHARACTER = "\b \b";
constexpr std::string_view ERASE_FORWARD = " \b";

constexpr int BANNER_ROW = 19;
constexpr int FIRST_TALK_ROW = 20;
constexpr int UPPER_HALF_LAST_ROW = 21;
constexpr int LOWER_HALF_FIRST_ROW = 22;
constexpr int LAST_CHAT_ROW = 24;
constexpr int WRAP_AFTER_COLUMN = 75;

constexpr int BANNER_FORE = 0;
constexpr int BANNER_BACK = 6;
constexpr int PLAIN_FORE = 7;
constexpr int PLAIN_BACK = 0;
constexpr int SYSOP_FORE = 11;
constexpr int CALLER_FORE = 14;
constexpr int EJECT_FORE = 15;
constexpr int EJECT_BACK = 0;
constexpr unsigned EJECT_PAUSE_MS = 500;

constexpr std::uint8_t KEY_BACKSPACE = 8;
constexpr std::uint8_t KEY_ENTER = 13;
constexpr std::uint8_t KEY_ESC = 27;
constexpr std::uint8_t KEY_BLANK = ' ';
constexpr char LINE_FEED = '\n';

enum class Side { SYSOP, CALLER };

// Where the typing stands on the current row.
struct ChatState {
    Side side = Side::SYSOP;
    int word_start = 0;  // column after the last blank on the row, 0 for none
    std::string word;    // typed since the last blank or line end
};

// Blanks rows first..last on both screens.
void clear_rows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        goto_xy(1, row);
        clear_to_eol();
    }
}

// Moves the talk on to a new row, wrapping back to row 19 after row 24.
void row_step(bool new_line)
{
    if (console_cursor_row() == LAST_CHAT_ROW) {
        clear_rows(BANNER_ROW, UPPER_HALF_LAST_ROW);
        goto_xy(1, BANNER_ROW);
        write_text(LINE_MARKER);
    } else if (new_line) {
        write_line();
    }
    if (console_cursor_row() == LOWER_HALF_FIRST_ROW) {
        clear_rows(LOWER_HALF_FIRST_ROW, LAST_CHAT_ROW);
        goto_xy(1, LOWER_HALF_FIRST_ROW);
    }
}

// Enter: the next row, with its marker.
void end_chat_row(ChatState& chat)
{
    if (console_cursor_row() >= LAST_CHAT_ROW) {
        row_step(false);
    } else {
        write_text(std::string_view(&LINE_FEED, 1));
        if (console_cursor_row() == LOWER_HALF_FIRST_ROW)
            row_step(false);
        write_text(LINE_MARKER);
    }
    chat.word_start = 0;
    chat.word.clear();
}

// Past column 75: the unfinished word moves to the next row.
void wrap_chat_row(const ChatState& chat)
{
    if (chat.word_start == 0) {
        row_step(true);
        return;
    }
    while (console_cursor_column() > chat.word_start)
        write_text(ERASE_CHARACTER);
    row_step(true);
    write_text(chat.word);
}

// The colour of whoever typed the key, sent only when the side changes.
void follow_typing_side(ChatState& chat)
{
    Side typed = door.last_key_remote ? Side::CALLER : Side::SYSOP;
    if (typed == chat.side)
        return;
    set_fore(typed == Side::CALLER ? CALLER_FORE : SYSOP_FORE);
    chat.side = typed;
}

// Echoes one typed key and keeps the word and the rows in step with it.
void chat_key(ChatState& chat, std::uint8_t key)
{
    follow_typing_side(chat);
    char character = static_cast<char>(key);
    write_text(std::string_view(&character, 1));
    if (key == KEY_BACKSPACE) {
        write_text(ERASE_FORWARD);
        if (!chat.word.empty())
            chat.word.pop_back();
    } else if (key == KEY_ENTER) {
        end_chat_row(chat);
    } else if (key == KEY_BLANK) {
        chat.word_start = console_cursor_column();
        chat.word.clear();
    } else {
        chat.word += character;
    }
    if (console_cursor_column() > WRAP_AFTER_COLUMN)
        wrap_chat_row(chat);
}

}  // namespace

// The chat: banner on row 19, talk below it until ESC from either side.
void sysop_chat()
{
    goto_xy(1, BANNER_ROW);
    set_colour(BANNER_FORE, BANNER_BACK);
    write_text(BANNER);
    clear_to_eol();
    set_colour(PLAIN_FORE, PLAIN_BACK);
    clear_rows(FIRST_TALK_ROW, LAST_CHAT_ROW);
    goto_xy(1, FIRST_TALK_ROW);
    write_text(LINE_MARKER);
    set_fore(SYSOP_FORE);
    ChatState chat;
    std::uint8_t key;
    do {
        key = get_key();
        chat_key(chat, key);
    } while (key != KEY_ESC);
    set_colour(PLAIN_FORE, PLAIN_BACK);
    clear_rows(BANNER_ROW, LAST_CHAT_ROW);
}

// Tells the caller the sysop is ending the run, and gives him a moment to see it.
void sysop_eject()
{
    write_line();
    write_line();
    set_colour(EJECT_FORE, EJECT_BACK);
    write_text(EJECT_MESSAGE);
    release_time_slice();
    delay_ms(EJECT_PAUSE_MS);
    release_time_slice();
}
