// The node configuration: the control-file name, the lines each answer
// writes, and the pages as they are shown.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "config/control_words.h"
#include "setup/control_file.h"
#include "setup/node_pages.h"
#include "tests/setup/setup_run.h"

namespace {

// Text area of the node settings: rows 6 to 23 from column 13.
constexpr int SETTINGS_LEFT = 13;
// Rows and columns are counted from 1. The area is 18 rows high and 60 columns wide wherever a
// test reads it whole, so it ends at row 23 and column 72.
constexpr int SETTINGS_TOP = 6;

// Enter at every question of the settings: three names, BBS type, com port,
// FOSSIL, XFOSSIL, locked rate, port line, COLOR1, MONO, caller's line, TELNET,
// the Linux page.
const std::string ENTER_AT_EVERY_SETTING(14, '\r');
// Enter keeps what a new node has: nothing.
constexpr std::string_view LINES_OF_EMPTY_ANSWERS = "";

// The keys that answer the settings: four typed lines, then the rest.
struct NodeAnswers {
    // Every field starts as a bare Enter, so a test sets only the answers it is about. A string
    // field is a typed line and must end in its own "\r"; a char field is a single key that takes
    // effect without Enter.
    std::string first_name = "\r";
    std::string last_name = "\r";
    std::string bbs_name = "\r";
    std::string bbs_type = "\r";
    std::string com_port = "\r";
    char fossil = '\r';
    char xfossil = '\r';
    std::string locked_rate = "\r";
    std::string port_line = "\r";
    char color1 = '\r';
    char mono = '\r';
    std::string caller_line = "\r";
    char telnet = '\r';
    // The answer to "Linux keys? Y/N". The bare Enter passes the Linux page by; "y" would open it,
    // and its own answers would have to follow in the same string.
    std::string linux_keys = "\r";

    // Joins the answers in the order the questions are asked. Nothing ties a key to its question
    // but its position, so a question added or moved in the program must be added or moved here
    // too, or each later answer lands on the wrong question.
    std::string keys() const
    {
        return first_name + last_name + bbs_name + bbs_type + com_port + fossil + xfossil +
               locked_rate + port_line + color1 + mono + caller_line + telnet + linux_keys;
    }
};

// Runs the setup program on scripted keys in a test directory. A script is a list of steps: the
// action of a step, if it has one, runs when the keys before it are used up and the program waits
// for more, and only then are the step's own keys typed. A check therefore sees the screen before
// its step's answer.
class NodeConfig : public SetupRun {
protected:
    void SetUp() override
    {
        // An override replaces the base's SetUp, so it has to be called by hand, and before a file
        // is written for the test.
        SetupRun::SetUp();
        write_file("RUXSLAB.DAT", SAMPLE_PATH_LIST);
    }

    // Configures a node in one run, then quits.
    int configure(const std::string& node_answer, const NodeAnswers& answers)
    {
        // "c" opens the configuration, the node answer with its Enter picks the control file, the
        // fourteen settings follow, and "q" quits. The result is the program's exit code.
        return run({{"c" + node_answer + "\r" + answers.keys() + "q", {}}});
    }
};

// Only a single L, in either case, or an empty answer means the local node. Other answers go into
// the name as typed, so "LL" gives ruxLL.ctl and not rux.ctl.
TEST(ControlFileName, LocalAnswersNameTheFileWithoutSuffix)
{
    struct NameCase {
        std::string_view answer;
        std::string_view name;
    };
    constexpr NameCase cases[] = {
        {"L", "rux.ctl"}, {"l", "rux.ctl"},   {"", "rux.ctl"},
        {"2", "rux2.ctl"}, {"12", "rux12.ctl"}, {"LL", "ruxLL.ctl"},
    };
    for (const NameCase& name_case : cases)
        EXPECT_EQ(control_file_name(name_case.answer), name_case.name) << name_case.answer;
}

TEST_F(NodeConfig, NodeAnswersNameTheControlFileWritten)
{
    struct NodeCase {
        std::string node_answer;
        std::string_view file_name;
    };
    const NodeCase cases[] = {{"L", "rux.ctl"}, {"l", "rux.ctl"}, {"", "rux.ctl"}, {"2", "rux2.ctl"}};
    for (const NodeCase& node_case : cases) {
        SCOPED_TRACE("node answer \"" + node_case.node_answer + "\"");
        // Three of the four answers name the same rux.ctl. Without the removal a file left by the
        // round before would satisfy the check even if this round wrote nothing. Removing a file
        // that is not there is no error.
        std::filesystem::remove(directory / node_case.file_name);
        NodeAnswers answers;
        answers.bbs_type = "QUICK\r";
        EXPECT_EQ(configure(node_case.node_answer, answers), 0);
        EXPECT_EQ(read_file(node_case.file_name), "BBSTYPE QUICK\r\n");
    }
}

// Enter keeps a key a new node does not have out of the file: no
// "SYSOPLAST " with nothing after it, no "BBSTYPE " the door would refuse.
TEST_F(NodeConfig, EnterAtEveryQuestionOfANewNodeWritesNoLine)
{
    EXPECT_EQ(configure("3", {}), 0);
    // The file must exist although it has no lines, so its presence is checked apart from its
    // contents.
    EXPECT_TRUE(file_present("rux3.ctl"));
    EXPECT_EQ(read_file("rux3.ctl"), "");
}

// Values keep their case and their trailing blank: "Mc Doe " is written with the blank. A yes
// answer writes the bare key, while the port line is written whole because its first word is the
// key.
TEST_F(NodeConfig, AnswersAreWrittenAsTypedInTheirOrder)
{
    NodeAnswers answers;
    answers.first_name = "john\r";
    answers.last_name = "Mc Doe \r";
    answers.bbs_name = "The Slab BBS\r";
    answers.bbs_type = "doorsys\r";
    answers.com_port = "2\r";
    answers.fossil = 'y';
    answers.xfossil = 'Y';
    answers.locked_rate = "38400\r";
    answers.port_line = "PORT3 03E8 15\r";
    answers.color1 = 'Y';
    answers.mono = 'y';
    answers.caller_line = "tcp:127.0.0.1:2323\r";
    // Unlike the other yes/no questions, N here writes a line of its own, TELNET OFF.
    answers.telnet = 'n';
    EXPECT_EQ(configure("1", answers), 0);
    EXPECT_EQ(read_file("rux1.ctl"),
              "SYSOPFIRST john\r\nSYSOPLAST Mc Doe \r\nBBSNAME The Slab BBS\r\nBBSTYPE doorsys\r\n"
              "COMPORT 2\r\nFOSSIL\r\nXFOSSIL\r\nLockBaud 38400\r\nPORT3 03E8 15\r\nColor1\r\n"
              "Mono\r\nDEVICE1 tcp:127.0.0.1:2323\r\nTELNET OFF\r\n");
}

// Y in either case writes the bare key. On a new node N, Enter and an unrelated key such as 'j'
// all leave it out.
TEST_F(NodeConfig, OnlyYesKeysWriteTheYesNoLines)
{
    struct KeyCase {
        char key;
        bool writes;
    };
    constexpr KeyCase cases[] = {{'Y', true}, {'y', true}, {'N', false},
                                 {'n', false}, {'\r', false}, {'j', false}};
    for (const KeyCase& key_case : cases) {
        // The key is traced as a number because '\r' would not show in a message; it appears as
        // 13.
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(key_case.key));
        std::filesystem::remove(directory / "rux5.ctl");
        NodeAnswers answers;
        // All four yes/no questions get the same key in one run, so the expected file holds either
        // all four lines, in question order, or none of them.
        answers.fossil = answers.xfossil = answers.color1 = answers.mono = key_case.key;
        EXPECT_EQ(configure("5", answers), 0);
        EXPECT_EQ(read_file("rux5.ctl"),
                  std::string(LINES_OF_EMPTY_ANSWERS) +
                      (key_case.writes ? "FOSSIL\r\nXFOSSIL\r\nColor1\r\nMono\r\n" : ""));
    }
}

// TELNET has three outcomes: Y writes ON, N writes OFF, and Enter or any unrelated key such as 'x'
// writes no line on a new node, which leaves the setting unstated.
TEST_F(NodeConfig, TelnetKeyGivesOnOffOrNothing)
{
    struct TelnetCase {
        char key;
        std::string_view line;
    };
    constexpr TelnetCase cases[] = {
        {'Y', "TELNET ON\r\n"}, {'y', "TELNET ON\r\n"}, {'N', "TELNET OFF\r\n"},
        {'n', "TELNET OFF\r\n"}, {'\r', ""},               {'x', ""},
    };
    for (const TelnetCase& entry : cases) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(entry.key));
        std::filesystem::remove(directory / "rux6.ctl");
        NodeAnswers answers;
        answers.telnet = entry.key;
        EXPECT_EQ(configure("6", answers), 0);
        EXPECT_EQ(read_file("rux6.ctl"),
                  std::string(LINES_OF_EMPTY_ANSWERS) + std::string(entry.line));
    }
}

// One earlier control file, the answers given over it and the whole file expected afterwards. The
// table fills the fields by position, so their order matters. Settings without a field here, such
// as the names, XFOSSIL and the locked rate, are answered with Enter.
struct EarlierFileCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    std::string_view name;
    std::string_view earlier;
    std::string_view bbs_type;  // typed, with its Enter
    std::string_view com_port;
    char fossil;
    std::string_view port_line;
    char mono;
    std::string_view caller_line;
    char telnet;
    // Compared byte for byte. Lines end in "\r\n" even where the earlier file had bare line feeds.
    std::string_view written;
};

// Configuring a node again keeps every line the questions do not ask for, in
// its place; an answered key takes the place of its first line, Enter keeps
// a key as it is and a lone "-" takes it out.
const EarlierFileCase EARLIER_FILE_CASES[] = {
    {"LinesNotAskedForStayInTheirPlace",
     "; node 2 of the board\r\nBBSTYPE QUICK\r\nDEVICE1 /dev/ttyS1\r\nTELNET OFF\r\n"
     "MAXTIME 30\r\n",
     "DOORSYS\r", "\r", '\r', "\r", '\r', "/dev/ttyUSB0\r", 'n',
     "; node 2 of the board\r\nBBSTYPE DOORSYS\r\nDEVICE1 /dev/ttyUSB0\r\nTELNET OFF\r\n"
     "MAXTIME 30\r\n"},
    {"EnterKeepsEveryValue",
     "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\nBBSNAME Slab\r\nBBSTYPE doorsys\r\nCOMPORT 2\r\n"
     "FOSSIL\r\nLockBaud 38400\r\nPORT3 03E8 15\r\nMono\r\nDEVICE1 stdio\r\nTELNET ON\r\n",
     "\r", "\r", '\r', "\r", '\r', "\r", '\r',
     "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\nBBSNAME Slab\r\nBBSTYPE doorsys\r\nCOMPORT 2\r\n"
     "FOSSIL\r\nLockBaud 38400\r\nPORT3 03E8 15\r\nMono\r\nDEVICE1 stdio\r\nTELNET ON\r\n"},
    {"LoneMinusTakesKeysOut",
     "STATUS OFF\r\nMAXTIME 10\r\nCOMPORT 4\r\nFOSSIL\r\nPORT1 03F8 4\r\nPORT2 02F8 3\r\n"
     "DEVICE1 stdio\r\nTELNET ON\r\n",
     "QUICK\r", "-\r", '-', "-\r", '\r', "-\r", '-',
     "STATUS OFF\r\nMAXTIME 10\r\nBBSTYPE QUICK\r\n"},
    {"LaterLinesOfAnAnsweredKeyGo", "COMPORT 1\r\nSTATUS OFF\r\ncomport 2\r\n", "RBBS\r", "3\r",
     '\r', "\r", '\r', "\r", '\r', "COMPORT 3\r\nSTATUS OFF\r\nBBSTYPE RBBS\r\n"},
    {"YesNoKeysInTheirPlace", "FOSSIL\r\nDEVICE2 /dev/ttyS1\r\nMONO\r\n", "RBBS\r", "\r", 'n', "\r",
     'y', "\r", '\r', "DEVICE2 /dev/ttyS1\r\nMono\r\nBBSTYPE RBBS\r\n"},
    {"PortLineReplacesItsOwnPortOnly", "PORT1 03F8 4\r\nPORT3 03E8 5\r\n", "RBBS\r", "\r", '\r',
     "PORT3 03E8 15\r", '\r', "\r", '\r', "PORT1 03F8 4\r\nPORT3 03E8 15\r\nBBSTYPE RBBS\r\n"},
    {"CommentsAndLineFeedsOnly", ";BBSTYPE QUICK\n  ; x\nbbstype wwiv\nMAXTIME 5\n", "PCB15\r",
     "\r", '\r', "\r", '\r', "\r", '\r',
     ";BBSTYPE QUICK\r\n  ; x\r\nBBSTYPE PCB15\r\nMAXTIME 5\r\n"},
};

class EarlierControlFile : public NodeConfig,
                           public ::testing::WithParamInterface<EarlierFileCase> {};

// Taking LaterLinesOfAnAnsweredKeyGo: the file has COMPORT 1, STATUS OFF and comport 2, and the
// answer is 3. COMPORT 3 takes the place of the first line, the lower-case duplicate goes, STATUS
// OFF stays, and BBSTYPE, which had no line, is added at the end.
TEST_P(EarlierControlFile, KeepsWhatTheQuestionsDoNotAsk)
{
    const EarlierFileCase& entry = GetParam();
    write_file("rux2.ctl", entry.earlier);
    NodeAnswers answers;
    answers.bbs_type = entry.bbs_type;
    answers.com_port = entry.com_port;
    answers.fossil = entry.fossil;
    answers.port_line = entry.port_line;
    answers.mono = entry.mono;
    answers.caller_line = entry.caller_line;
    answers.telnet = entry.telnet;
    EXPECT_EQ(configure("2", answers), 0);
    EXPECT_EQ(read_file("rux2.ctl"), entry.written);
}

// The generator names each case after its table entry, so a failure shows LoneMinusTakesKeysOut
// rather than an index.
INSTANTIATE_TEST_SUITE_P(NodeConfig, EarlierControlFile, ::testing::ValuesIn(EARLIER_FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The new file is written beside the old one and moved into place at the
// end: a Ctrl-C half way leaves the old file whole and nothing beside it.
TEST_F(NodeConfig, BreakHalfWayLeavesTheOldFileWhole)
{
    const std::string old_file = "BBSTYPE DOORSYS\r\nDEVICE1 fd:3\r\nMAXTIME 10\r\n";
    write_file("rux2.ctl", old_file);
    // The first name is answered, and the break arrives while the last name is awaited. The step
    // with the break types no keys of its own.
    const int code = run({{"c2\rSam\r", {}}, {"", [] { console_request_break(); }}});
    EXPECT_EQ(code, 255);
    EXPECT_EQ(read_file("rux2.ctl"), old_file);
    // The whole directory is listed so that a half-written file is caught whatever it is called.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. Sorted by character code, capitals come first, so
    // RUXSLAB.DAT stands before rux2.ctl.
    std::sort(names.begin(), names.end());
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(names, (std::vector<std::string>{"RUXSLAB.DAT", "rux2.ctl"}));
}

// The node answer goes into the file name unchecked for slashes: "none/3" leads to 3.ctl in a
// directory ruxnone, and creating the file fails.
TEST_F(NodeConfig, ControlFileThatCannotBeCreatedIsARuntimeError)
{
    const int code = run({{"c", {}}, {"none/3\r", {}}});
    EXPECT_EQ(code, 3);  // "Path not found": there is no directory ruxnone
    // The pattern is built from the exit code, so the number on the screen must agree with it. The
    // address after "at" may be any two groups of four hex digits.
    const std::regex notice("Runtime error " + std::to_string(code) +
                            R"( at [0-9A-F]{4}:[0-9A-F]{4}\.)");
    // Counts the rows that match over the whole screen. The notice must stand on one row and
    // appear exactly once.
    int notices = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        notices += std::regex_search(console_row_text(row), notice);
    EXPECT_EQ(notices, 1);
}

// Each question stands on the row above the cursor while its answer is awaited.
TEST_F(NodeConfig, QuestionsTakeTheColourOfTheLineBeforeThem)
{
    struct PageCase {
        std::string_view question;
        std::uint8_t attribute;
    };
    constexpr PageCase pages[] = {
        {"Enter Sysop First Name", WHITE_ON_BLUE},
        {"Enter Sysop Last Name", WHITE_ON_BLUE},
        {"Enter BBS Name", WHITE_ON_BLUE},
        {"Enter BBS Type", LIGHT_GREEN_ON_BLUE},
        {"Enter Comport", YELLOW_ON_BLUE},
        {"Fossil? Y/N", LIGHT_GREEN_ON_BLUE},
        {"XFossil? Y/N", LIGHT_GREEN_ON_BLUE},
        {"Enter locked baud rate", YELLOW_ON_BLUE},
        {"Enter Port Address (With the word port)", YELLOW_ON_BLUE},
        {"Color1? Y/N", LIGHT_GREEN_ON_BLUE},
        {"Mono? Y/N", LIGHT_GREEN_ON_BLUE},
        {"Enter Caller's Line", YELLOW_ON_BLUE},
        {"Telnet? Y/N", LIGHT_GREEN_ON_BLUE},
        {"Linux keys? Y/N", LIGHT_GREEN_ON_BLUE},
    };
    std::deque<ScriptStep> script{{"c\r", {}}};
    for (const PageCase& page : pages) {
        // The action checks the question while it waits, then the "\r" answers it and brings up
        // the next one. The page is captured by copy because the script runs only after this loop
        // has ended.
        script.push_back({"\r", [page] {
                              SCOPED_TRACE(page.question);
                              const ScreenModel& screen = console_screen();
                              const int row = screen.cursor_row - 1;
                              expect_text(screen, SETTINGS_LEFT, row, page.question);
                              EXPECT_EQ(screen_attribute(screen, SETTINGS_LEFT, row),
                                        page.attribute);
                          }});
    }
    // The last question needs both its Enter and the "q" that quits, since no later step follows
    // to type it.
    script.back().keys += "q";
    EXPECT_EQ(run(script), 0);
}

TEST_F(NodeConfig, PagesShowTheirExplanationsInTheirColours)
{
    // Copies of the screen, taken while each page waits, because the screen itself changes as the
    // run goes on. They are compared after the run.
    ScreenModel bbs_type_page;
    ScreenModel fossil_page;
    ScreenModel port_page;
    // The Enters add up to the fourteen settings: three names bring up the BBS type page, two more
    // the FOSSIL page, three more the port page, and the last six finish before "q".
    EXPECT_EQ(run({{"c\r\r\r\r", {}},
                   {"\r\r", [&] { bbs_type_page = console_screen(); }},
                   {"\r\r\r", [&] { fossil_page = console_screen(); }},
                   {"\r\r\r\r\r\rq", [&] { port_page = console_screen(); }}}),
              0);
    expect_text(bbs_type_page, SETTINGS_LEFT, SETTINGS_TOP,
                "BBS Type Specifies the type of bbs software under");
    EXPECT_EQ(screen_attribute(bbs_type_page, SETTINGS_LEFT, SETTINGS_TOP), YELLOW_ON_BLUE);
    expect_text(bbs_type_page, SETTINGS_LEFT, SETTINGS_TOP + 3,
                "DOORSYS - The DOOR.SYS format (Wildcat!,GAP,TAG, etc)");
    EXPECT_EQ(screen_attribute(bbs_type_page, SETTINGS_LEFT, SETTINGS_TOP + 3),
              LIGHT_GREEN_ON_BLUE);
    expect_text(bbs_type_page, SETTINGS_LEFT, SETTINGS_TOP + 12,
                "2AM - 2 A.M. software (uses JUMPER.DAT)");

    // The trailing blank of "...do not " is written in the line's light green;
    // the cell after it keeps the yellow the page was cleared in.
    const int row = SETTINGS_TOP + 2;
    const std::string_view line = "use its own internal comport handlers.  Note - do not ";
    expect_text(fossil_page, SETTINGS_LEFT, row, line);
    // The first column past the text. The line is 54 characters long, so its trailing blank is in
    // column 66 and this is column 67.
    const int after_text = SETTINGS_LEFT + static_cast<int>(line.size());
    EXPECT_EQ(screen_attribute(fossil_page, after_text - 1, row), LIGHT_GREEN_ON_BLUE);
    EXPECT_EQ(screen_attribute(fossil_page, after_text, row), YELLOW_ON_BLUE);

    // The example line ends the explanation, and the question stands directly below it in row 13,
    // which is why that question is yellow too.
    expect_text(port_page, SETTINGS_LEFT, SETTINGS_TOP + 6, "PORT3 03E8 15");
    EXPECT_EQ(screen_attribute(port_page, SETTINGS_LEFT, SETTINGS_TOP + 6), YELLOW_ON_BLUE);
    expect_text(port_page, SETTINGS_LEFT, SETTINGS_TOP + 7,
                "Enter Port Address (With the word port)");
}

// The text of the settings window, row after row without line ends, so that
// a line the window wrapped reads whole.
std::string settings_text(const ScreenModel& screen)
{
    std::string text;
    // Rows 6 to 23, 60 columns each. Every row is taken at full width, so text broken at the right
    // edge continues without a gap.
    for (int row = SETTINGS_TOP; row < SETTINGS_TOP + 18; ++row)
        text += screen_text(screen, SETTINGS_LEFT, row, 60);
    return text;
}

// The question row above the cursor, its trailing blanks cut.
std::string question_row(const ScreenModel& screen)
{
    std::string row = screen_text(screen, SETTINGS_LEFT, screen.cursor_row - 1, 60);
    // On a blank row the search finds nothing and returns npos; adding 1 wraps it to 0, and the
    // result is an empty string.
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

// A text key in the file shows its value in brackets and an absent one shows no brackets, as with
// the locked rate. Yes/no keys show Y or N, with N for an absent FOSSIL-type key.
TEST_F(NodeConfig, EachQuestionShowsTheKeysValueBesideIt)
{
    write_file("rux2.ctl",
               "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\nBBSNAME Slab\r\nBBSTYPE doorsys\r\nCOMPORT 2\r\n"
               "FOSSIL\r\nPORT3 03E8 15\r\nDEVICE1 stdio\r\nTELNET OFF\r\nMAXTIME 45\r\n");
    constexpr std::string_view questions[] = {
        "Enter Sysop First Name [Ann]",
        "Enter Sysop Last Name [Lee]",
        "Enter BBS Name [Slab]",
        "Enter BBS Type [doorsys]",
        "Enter Comport [2]",
        "Fossil? Y/N [Y]",
        "XFossil? Y/N [N]",
        "Enter locked baud rate",
        "Enter Port Address (With the word port) [PORT3 03E8 15]",
        "Color1? Y/N [N]",
        "Mono? Y/N [N]",
        "Enter Caller's Line [stdio]",
        "Telnet? Y/N [N]",
        "Linux keys? Y/N",
        "Enter MAXTIME [45]",
        "Enter DEVICE2",
    };
    std::deque<ScriptStep> script{{"c2\r", {}}};
    for (std::string_view question : questions) {
        // Only "y" opens the Linux page, and the last two questions of the list, MAXTIME and
        // DEVICE2, stand on it.
        const std::string keys = question == "Linux keys? Y/N" ? "y" : "\r";
        script.push_back({keys, [question] {
                              EXPECT_EQ(question_row(console_screen()), question);
                          }});
    }
    // The loop has already answered the first two Linux keys, so the others each get an Enter
    // before "q".
    script.push_back({std::string(LINUX_KEYS.size() - 2, '\r') + "q", {}});
    // Enter at every question must leave the file as it was, byte for byte, including the MAXTIME
    // line asked for only on the Linux page.
    const std::string before = read_file("rux2.ctl");
    EXPECT_EQ(run(script), 0);
    EXPECT_EQ(read_file("rux2.ctl"), before);
}

// A value the door would refuse is refused where it is typed, with what the
// door takes, and the question is asked again.
TEST_F(NodeConfig, ValuesTheDoorWouldRefuseAreAskedAgain)
{
    // The cases form one continuous run, so each "reach" starts where the case before it ended and
    // depends on the order of the questions. After COMPORT, for instance, "\r\r" passes FOSSIL and
    // XFOSSIL to arrive at the locked rate. "\ry" leaves TELNET alone and opens the Linux page at
    // MAXTIME.
    struct RefusalCase {
        std::string_view reach;  // answers that lead to the question
        std::string_view refused;
        std::string_view refusal;
        std::string_view taken;
    };
    constexpr RefusalCase cases[] = {
        {"c2\r\r\r\r", "FOOBAR\r",
         "BBSTYPE FOOBAR: not one of LOCAL, QUICK, PCB12, WWIV, PCB15, RBBS, PHOENIX, CALLINFO, "
         "PCB14, WC30, DOORSYS, SPITFIRE, 2AM, TRIBBS, DOOR32",
         "door32\r"},
        {"", "7\r", "COMPORT 7: not a number from 1 to 4", "4\r"},
        {"\r\r", "fast\r", "LOCKBAUD fast: not a number from 1 to 2147483647", "19200\r"},
        {"", "PORT9 03E8 15\r", "PORT9 03E8 15: not PORT1 to PORT4 with an address and an IRQ",
         "PORT2 2F8 3\r"},
        {"\r\r", "fd:x\r", "DEVICE1 fd:x: not a device path, stdio, fd:N or tcp:HOST:PORT",
         "fd:3\r"},
        {"\ry", "0\r", "MAXTIME 0: not a number from 1 to 65535", "60\r"},
        {"\r\r\r", "maybe\r", "UTF8 maybe: not one of ON, OFF, AUTO", "auto\r"},
        {"\r\r", "500 x\r", "ROTATE 500 x: not one or two numbers from 0 to 2147483647",
         "500 20\r"},
        {"\rFSX_DAT\r", "nowhere\r",
         "FTNADDRESS nowhere: FTNADDRESS is not an address like 21:1/100.1", "21:1/100.1\r"},
        {"", "21:1/100.2\r", "FTNUPLINK 21:1/100.2: FTNUPLINK is a point, not the tosser's node",
         "21:1/100\r"},
    };
    std::deque<ScriptStep> script;
    std::string pending;
    for (const RefusalCase& entry : cases) {
        script.push_back({pending + std::string(entry.reach) + std::string(entry.refused), {}});
        // The refusal is looked for before the accepted value is typed. That value needs no keys
        // to reach its question, because the same question is waiting again.
        script.push_back({std::string(entry.taken), [entry] {
                              SCOPED_TRACE(entry.refused);
                              const ScreenModel& screen = console_screen();
                              // The whole window is searched, not one row, as a long refusal such
                              // as the list of BBS types wraps.
                              EXPECT_NE(settings_text(screen).find(entry.refusal),
                                        std::string::npos)
                                  << settings_text(screen);
                          }});
    }
    // The Linux keys that remain after FTNUPLINK are counted from the table, so keys added behind
    // it need no change here. FTNUPLINK must be in the table, and keys added before it do change
    // the "reach" strings above.
    const auto uplink = std::ranges::find(LINUX_KEYS, "FTNUPLINK", &LinuxKey::key);
    const auto keys_after_uplink = LINUX_KEYS.end() - uplink - 1;
    script.push_back({std::string(static_cast<std::size_t>(keys_after_uplink), '\r') + "q", {}});
    EXPECT_EQ(run(script), 0);
    // Only accepted values are in the file, each as typed. FTNAREA is there because its answer is
    // part of the way to FTNADDRESS.
    EXPECT_EQ(read_file("rux2.ctl"),
              "BBSTYPE door32\r\nCOMPORT 4\r\nLockBaud 19200\r\nPORT2 2F8 3\r\nDEVICE1 fd:3\r\n"
              "MAXTIME 60\r\nUTF8 auto\r\nROTATE 500 20\r\nFTNAREA FSX_DAT\r\nFTNADDRESS 21:1/100.1\r\n"
              "FTNUPLINK 21:1/100\r\n");
}

// The words come from the table the door's types are listed in, so a type added there fails this
// test until the page names it.
TEST_F(NodeConfig, BbsTypePageNamesEveryTypeTheDoorReads)
{
    ScreenModel page;
    EXPECT_EQ(run({{"c\r\r\r\r", {}},
                   {ENTER_AT_EVERY_SETTING.substr(3) + "q", [&] { page = console_screen(); }}}),
              0);
    std::string rows;
    for (int row = SETTINGS_TOP; row < SETTINGS_TOP + 18; ++row)
        rows += " " + screen_text(page, SETTINGS_LEFT, row, 60);
    for (const BbsTypeWord& type : BBS_TYPE_WORDS)
        EXPECT_NE(rows.find(" " + std::string(type.word) + " "), std::string::npos) << type.word;
}

// The Linux page: each key with its explanation and value; Enter keeps, a
// lone "-" takes out, a value replaces.
TEST_F(NodeConfig, LinuxPageAsksEachKeyWithItsExplanation)
{
    write_file("rux2.ctl", "MAXTIME 45\r\nUTF8 OFF\r\nHTMLWALL /var/www/wall.html\r\nSTATUS OFF\r\n");
    // Thirteen Enters pass the questions up to TELNET, and "y" takes the place of the fourteenth
    // to open the Linux page.
    std::deque<ScriptStep> script{{"c2\r" + ENTER_AT_EVERY_SETTING.substr(1) + "y", {}}};
    for (const LinuxKey& key : LINUX_KEYS) {
        std::string answer = "\r";
        if (key.key == "UTF8")
            answer = "-\r";
        if (key.key == "HTMLWALL")
            answer = "/srv/wall.html\r";
        script.push_back({answer, [key] {
                              SCOPED_TRACE(key.key);
                              const ScreenModel& screen = console_screen();
                              // The explanation ends on the row above the question, two rows above
                              // the cursor.
                              expect_text(screen, SETTINGS_LEFT, screen.cursor_row - 2,
                                          key.explanation);
                              // Only the start is compared, because a key that has a value shows
                              // it in brackets after its name.
                              EXPECT_TRUE(question_row(screen).starts_with("Enter " +
                                                                           std::string(key.key)));
                          }});
    }
    script.back().keys += "q";
    EXPECT_EQ(run(script), 0);
    // MAXTIME is kept by Enter, UTF8 is taken out by the "-", HTMLWALL changes in its place, and
    // STATUS, which no question asks for, stays.
    EXPECT_EQ(read_file("rux2.ctl"), "MAXTIME 45\r\nHTMLWALL /srv/wall.html\r\nSTATUS OFF\r\n");
}

}  // namespace
