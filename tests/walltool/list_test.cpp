// "list": the ASCII wall's lines with the numbers "remove" takes and the
// callers' names from the log; and the text of "list", "ascii" and "ansi" in
// code page 437 or UTF-8, by choice or by the terminal they write to.
#include <gtest/gtest.h>

#include "tests/walltool/wall_node.h"
#include "tests/support/pty_terminal.h"

namespace {

using List = WallNode;

// One run of "list": wall is written as the ASCII wall only, log as RUXSLAB.LOG, and listed must
// equal the whole output.
struct ListCase {
    const char* name;
    std::string wall;
    std::string log;
    // Arguments that follow "list" on the command line.
    std::vector<std::string> words;
    std::string listed;
};

TEST_F(List, LinesComeNumberedWithTheirCallersNames)
{
    std::string twelve_lines;
    for (int n = 1; n <= 12; ++n)
        twelve_lines += "line " + std::to_string(n) + "\r\n";
    const ListCase cases[] = {
        {"last three of twelve, names from the log, one line the log lacks", twelve_lines,
         "AL : line 9\r\nBO BROWN : line 10\r\nCY : line 12\r\n", {"--last", "3"},
         "10  BO BROWN  line 10\n11            line 11\n12  CY        line 12\n"},
        {"a text written twice: the newer line has the newer name",
         "same\r\nother\r\nsame  \r\n",
         "AL : same\r\nBO : other\r\nCY : same\r\nSYSOP REMOVED : same\r\n", {},
         "1  AL  same\n2  BO  other\n3  CY  same\n"},
        {"no name anywhere: no name column", "one\r\ntwo\r\n", "", {},
         "1  one\n2  two\n"},
        {"imported lines keep their author and board", "hi there\r\n",
         "Zed (Far BBS) : hi there\r\n", {}, "1  Zed (Far BBS)  hi there\n"},
        {"a piece of an overlong line takes no number",
         "one\r\n" + std::string(70000, 'x') + "\r\ntwo\r\n", "", {},
         "1  one\n2  two\n"},
        {"control bytes as blanks", "a\x07\x1b[1mb\r\n", "", {}, "1  a  [1mb\n"},
        {"an empty wall", "", "", {}, ""},
    };
    for (const ListCase& test_case : cases) {
        write_walls("", test_case.wall);
        // Written for every case, even when empty, so that names from the case before cannot show
        // up.
        write_file("RUXSLAB.LOG", test_case.log);
        ASSERT_EQ(run_tool("list", test_case.words), 0) << test_case.name;
        EXPECT_EQ(output, test_case.listed) << test_case.name;
    }
}

// The number picks the line, not its text: "spam" stands at 5, 10 and 15, and removing 15 must
// leave the one at 10.
TEST_F(List, RemoveTakesTheLineTheListNumbers)
{
    std::string ascii;
    std::string ansi;
    for (int n = 1; n <= 15; ++n) {
        const std::string text = n % 5 == 0 ? "spam" : "line " + std::to_string(n);
        ascii += text + "\r\n";
        // The same text in the same order as the ASCII wall, so line n is the same line in both.
        ansi += "\x1b[0;32m" + text + "\r\n";
    }
    write_walls(ansi, ascii);
    ASSERT_EQ(run_tool("list", {"--last", "3"}), 0);
    ASSERT_EQ(output, "13  line 13\n14  line 14\n15  spam\n");
    ASSERT_EQ(run_remove({"15"}), 0);
    ASSERT_EQ(run_tool("list", {"--last", "2"}), 0);
    EXPECT_EQ(output, "13  line 13\n14  line 14\n");
    ASSERT_EQ(run_tool("list", {}), 0);
    // An equal text further up is still there under its old number.
    EXPECT_NE(output.find("10  spam\n"), std::string::npos) << output;
}

// Without --utf8 the bytes 82h and DBh come through unchanged; with it they become é and █. "ansi"
// writes the colour out in full, so 1;33 becomes 0;1;33;40, and resets it before the line end.
TEST_F(List, TextIsCodePage437OrUtf8AsAsked)
{
    // "Café" and a full block in code page 437.
    write_walls("\x1b[1;33m" "Caf\x82 \xdb\r\n", "Caf\x82 \xdb\r\n");
    struct EncodingCase {
        const char* subcommand;
        std::vector<std::string> words;
        std::string shown;
    } cases[] = {
        {"list", {}, "1  Caf\x82 \xdb\n"},
        {"list", {"--utf8"}, "1  Café █\n"},
        {"ascii", {}, "Caf\x82 \xdb\r\n"},
        {"ascii", {"--utf8"}, "Café █\r\n"},
        {"ansi", {}, "\x1b[0;1;33;40m" "Caf\x82 \xdb\x1b[0m\r\n"},
        {"ansi", {"--utf8"}, "\x1b[0;1;33;40mCafé █\x1b[0m\r\n"},
    };
    for (const EncodingCase& test_case : cases) {
        ASSERT_EQ(run_tool(test_case.subcommand, test_case.words), 0) << test_case.subcommand;
        EXPECT_EQ(output, test_case.shown) << test_case.subcommand;
    }
}

// With no option the locale decides; the last case shows that --utf8 wins over the C locale.
TEST_F(List, TerminalInAUtf8LocaleGetsUtf8)
{
    write_walls("\x1b[1;33m" "Caf\x82\r\n", "Caf\x82\r\n");
    struct TerminalCase {
        const char* locale;
        std::vector<std::string> words;
        std::string shown;  // as the terminal shows it
    } cases[] = {
        {"LC_ALL=C.UTF-8", {"ascii"}, "Café"},
        {"LC_ALL=C.UTF-8", {"ansi"}, "Café"},
        {"LC_ALL=C.UTF-8", {"list"}, "1  Café"},
        {"LC_ALL=C", {"ascii", "--utf8"}, "Café"},
    };
    for (const TerminalCase& test_case : cases) {
        PtyTerminal terminal(ruxwall_binary(), test_case.words, node.path(), {test_case.locale});
        ASSERT_EQ(terminal.wait_for_exit(), 0) << test_case.words.front();
        // The screen has already acted on the colour sequences, so "ansi" reads here as plain
        // text.
        EXPECT_EQ(terminal.screen_lines().front(), test_case.shown) << test_case.words.front();
    }
    // In the C locale the terminal gets the wall's own byte, no "é".
    PtyTerminal terminal(ruxwall_binary(), {"ascii"}, node.path(), {"LC_ALL=C"});
    ASSERT_EQ(terminal.wait_for_exit(), 0);
    // Checked in the raw output, because the test screen decodes UTF-8 and a lone 82h is not valid
    // there.
    EXPECT_EQ(terminal.output().find("Café"), std::string::npos);
    // Without this, a run that printed nothing would pass too.
    EXPECT_NE(terminal.output().find("Caf\x82"), std::string::npos);
}

}  // namespace
