// The node configuration: the control-file name, the lines each answer
// writes, and the pages as they are shown.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "setup/node_config.h"
#include "tests/setup/setup_run.h"

namespace {

// Text area of the node settings: rows 6 to 23 from column 13.
constexpr int SETTINGS_LEFT = 13;
// Rows count from 1, and the page checks below add offsets to this one: SETTINGS_TOP + 6 is row
// 12.
constexpr int SETTINGS_TOP = 6;

// Enter at every question of the settings: three names, BBS type, com port,
// FOSSIL, XFOSSIL, locked rate, port line, COLOR1, MONO, caller's line, TELNET.
const std::string ENTER_AT_EVERY_SETTING(13, '\r');
// The blank before each line end is the separator between key and answer; it is written even when
// the answer is empty.
constexpr std::string_view LINES_OF_EMPTY_ANSWERS =
    "SYSOPFIRST \r\nSYSOPLAST \r\nBBSNAME \r\nBBSTYPE \r\n";

// The keys that answer the settings: four typed lines, then the rest.
struct NodeAnswers {
    // Typed answers carry their own Enter, so the default "\r" is an empty answer. A text without
    // it would run on into the next question's keys.
    std::string first_name = "\r";
    std::string last_name = "\r";
    std::string bbs_name = "\r";
    std::string bbs_type = "\r";
    std::string com_port = "\r";
    // Yes/no questions take a single key and no Enter after it. An added "\r" would answer the
    // following question and shift the rest by one.
    char fossil = '\r';
    char xfossil = '\r';
    std::string locked_rate = "\r";
    std::string port_line = "\r";
    char color1 = '\r';
    char mono = '\r';
    std::string caller_line = "\r";
    char telnet = '\r';

    // The order must be that of the questions on screen, since the keys are matched to them by
    // position alone. With the defaults this gives thirteen Enters, the same as
    // ENTER_AT_EVERY_SETTING.
    std::string keys() const
    {
        return first_name + last_name + bbs_name + bbs_type + com_port + fossil + xfossil +
               locked_rate + port_line + color1 + mono + caller_line + telnet;
    }
};

// Runs the setup program on scripted keys with a sample path list in place. The tests choose a
// node and its answers, let configure play them, and compare the control file byte for byte.
class NodeConfig : public SetupRun {
protected:
    void SetUp() override
    {
        SetupRun::SetUp();
        // Since this file is written for each test, a listing of the directory holds it beside the
        // control files.
        write_file("RUXSLAB.DAT", SAMPLE_PATH_LIST);
    }

    // Configures a node in one run, then quits.
    int configure(const std::string& node_answer, const NodeAnswers& answers)
    {
        // "c" opens the node configuration and "q" leaves the program afterwards. The Enter after
        // the node is added here, so node_answer comes without one, unlike the typed settings.
        return run({{"c" + node_answer + "\r" + answers.keys() + "q", {}}});
    }
};

TEST(ControlFileName, LocalAnswersNameTheFileWithoutSuffix)
{
    struct NameCase {
        std::string_view answer;
        std::string_view name;
    };
    // A single L in either case, or nothing, means the local node and adds no suffix. Other
    // answers go between "rux" and ".ctl" as typed, so "LL" is not local and gives ruxLL.ctl.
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
        // Three of the cases write the same rux.ctl. Without the removal, a run that wrote nothing
        // would pass on the file left by the case before. Removing a file that does not exist is
        // no error.
        std::filesystem::remove(directory / node_case.file_name);
        EXPECT_EQ(configure(node_case.node_answer, {}), 0);
        EXPECT_EQ(read_file(node_case.file_name), LINES_OF_EMPTY_ANSWERS);
    }
}

TEST_F(NodeConfig, EmptyAnswersWriteOnlyTheFourLinesThatAreAlwaysWritten)
{
    EXPECT_EQ(configure("3", {}), 0);
    // The whole file is compared, so a key written for an unanswered question, such as a bare
    // COMPORT, would fail here.
    EXPECT_EQ(read_file("rux3.ctl"), LINES_OF_EMPTY_ANSWERS);
}

TEST_F(NodeConfig, AnswersAreWrittenAsTypedInTheirOrder)
{
    NodeAnswers answers;
    answers.first_name = "john\r";
    // The blank before the Enter must survive into the file: answers are neither trimmed nor
    // changed in case.
    answers.last_name = "Mc Doe \r";
    answers.bbs_name = "The Slab BBS\r";
    answers.bbs_type = "doorsys\r";
    answers.com_port = "2\r";
    answers.fossil = 'y';
    answers.xfossil = 'Y';
    answers.locked_rate = "38400\r";
    // The port question is answered with the whole line, its key included, and it is written
    // without another key before it.
    answers.port_line = "PORT3 03E8 15\r";
    answers.color1 = 'Y';
    answers.mono = 'y';
    // The caller's line is stored under DEVICE1 although the com port answered above is 2, so its
    // number does not follow COMPORT.
    answers.caller_line = "tcp:127.0.0.1:2323\r";
    answers.telnet = 'n';
    EXPECT_EQ(configure("1", answers), 0);
    EXPECT_EQ(read_file("rux1.ctl"),
              "SYSOPFIRST john\r\nSYSOPLAST Mc Doe \r\nBBSNAME The Slab BBS\r\nBBSTYPE doorsys\r\n"
              "COMPORT 2\r\nFOSSIL\r\nXFOSSIL\r\nLockBaud 38400\r\nPORT3 03E8 15\r\nColor1\r\n"
              "Mono\r\nDEVICE1 tcp:127.0.0.1:2323\r\nTELNET OFF\r\n");
}

TEST_F(NodeConfig, OnlyYesKeysWriteTheYesNoLines)
{
    struct KeyCase {
        char key;
        bool writes;
    };
    constexpr KeyCase cases[] = {{'Y', true}, {'y', true}, {'N', false},
                                 {'n', false}, {'\r', false}, {'j', false}};
    for (const KeyCase& key_case : cases) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(key_case.key));
        NodeAnswers answers;
        // One key answers all four yes/no questions, so a pass expects either all four lines or
        // none.
        answers.fossil = answers.xfossil = answers.color1 = answers.mono = key_case.key;
        // The file stays from one pass to the next. The N pass therefore starts from a file
        // holding the four lines that 'y' wrote, and must also take them out.
        EXPECT_EQ(configure("5", answers), 0);
        EXPECT_EQ(read_file("rux5.ctl"),
                  std::string(LINES_OF_EMPTY_ANSWERS) +
                      (key_case.writes ? "FOSSIL\r\nXFOSSIL\r\nColor1\r\nMono\r\n" : ""));
    }
}

TEST_F(NodeConfig, TelnetKeyGivesOnOffOrNothing)
{
    struct TelnetCase {
        char key;
        std::string_view line;
    };
    // Order matters, as the passes share rux6.ctl: N must turn the ON line into OFF, and Enter
    // must then remove the OFF line. Keys other than Y and N, such as 'x', count as no answer.
    constexpr TelnetCase cases[] = {
        {'Y', "TELNET ON\r\n"}, {'y', "TELNET ON\r\n"}, {'N', "TELNET OFF\r\n"},
        {'n', "TELNET OFF\r\n"}, {'\r', ""},               {'x', ""},
    };
    for (const TelnetCase& entry : cases) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(entry.key));
        NodeAnswers answers;
        answers.telnet = entry.key;
        EXPECT_EQ(configure("6", answers), 0);
        EXPECT_EQ(read_file("rux6.ctl"),
                  std::string(LINES_OF_EMPTY_ANSWERS) + std::string(entry.line));
    }
}

// One control file before and after a second configuration. The answers not listed here, among
// them the three names, stay at Enter, which is why SYSOPFIRST, SYSOPLAST and BBSNAME come out
// empty in each result. Typed fields include their Enter; char fields are single keys.
struct EarlierFileCase {
    std::string_view name;
    // The content of rux2.ctl before the run. Its line ends may be bare line feeds; the rewritten
    // file has CR LF throughout.
    std::string_view earlier;
    std::string_view bbs_type;  // typed, with its Enter
    std::string_view com_port;
    char fossil;
    std::string_view port_line;
    char mono;
    std::string_view caller_line;
    char telnet;
    // The whole file expected afterwards: kept and replaced lines first, in their old order, then
    // the keys that had no line yet, in the order of the questions.
    std::string_view written;
};

// Configuring a node again keeps every line the questions do not ask for, in
// its place; an answered key takes the place of its first line.
const EarlierFileCase EARLIER_FILE_CASES[] = {
    {"LinesNotAskedForStayInTheirPlace",
     "; node 2 of the board\r\nBBSTYPE QUICK\r\nDEVICE1 /dev/ttyS1\r\nTELNET OFF\r\n"
     "MAXTIME 30\r\n",
     "DOORSYS\r", "\r", '\r', "\r", '\r', "/dev/ttyUSB0\r", 'n',
     "; node 2 of the board\r\nBBSTYPE DOORSYS\r\nDEVICE1 /dev/ttyUSB0\r\nTELNET OFF\r\n"
     "MAXTIME 30\r\nSYSOPFIRST \r\nSYSOPLAST \r\nBBSNAME \r\n"},
    {"EmptyAnswersTakeTheirKeysOut",
     "STATUS OFF\r\nMAXTIME 10\r\nCOMPORT 4\r\nDEVICE1 stdio\r\nTELNET ON\r\n", "QUICK\r", "\r",
     '\r',
     "\r", '\r', "\r", '\r',
     "STATUS OFF\r\nMAXTIME 10\r\nSYSOPFIRST \r\nSYSOPLAST \r\nBBSNAME \r\nBBSTYPE QUICK\r\n"},
    {"LaterLinesOfAnAnsweredKeyGo", "COMPORT 1\r\nSTATUS OFF\r\ncomport 2\r\n", "RBBS\r", "3\r",
     '\r', "\r", '\r', "\r", '\r',
     "COMPORT 3\r\nSTATUS OFF\r\nSYSOPFIRST \r\nSYSOPLAST \r\nBBSNAME \r\nBBSTYPE RBBS\r\n"},
    {"YesNoKeysInTheirPlace", "FOSSIL\r\nDEVICE2 /dev/ttyS1\r\nMONO\r\n", "RBBS\r", "\r", 'n', "\r",
     'y', "\r", '\r',
     "DEVICE2 /dev/ttyS1\r\nMono\r\nSYSOPFIRST \r\nSYSOPLAST \r\nBBSNAME \r\nBBSTYPE RBBS\r\n"},
    {"PortLineReplacesItsOwnPortOnly", "PORT1 03F8 4\r\nPORT3 03E8 5\r\n", "RBBS\r", "\r", '\r',
     "PORT3 03E8 15\r", '\r', "\r", '\r',
     "PORT1 03F8 4\r\nPORT3 03E8 15\r\nSYSOPFIRST \r\nSYSOPLAST \r\nBBSNAME \r\nBBSTYPE RBBS\r\n"},
    {"CommentsAndLineFeedsOnly", ";BBSTYPE QUICK\n  ; x\nbbstype wwiv\nMAXTIME 5\n", "PCB15\r",
     "\r", '\r', "\r", '\r', "\r", '\r',
     ";BBSTYPE QUICK\r\n  ; x\r\nBBSTYPE PCB15\r\nMAXTIME 5\r\nSYSOPFIRST \r\nSYSOPLAST \r\n"
     "BBSNAME \r\n"},
};

// Joins the node fixture to the table above, so each entry runs as a test of its own with a
// freshly written path list.
class EarlierControlFile : public NodeConfig,
                           public ::testing::WithParamInterface<EarlierFileCase> {};

TEST_P(EarlierControlFile, KeepsWhatTheQuestionsDoNotAsk)
{
    const EarlierFileCase& entry = GetParam();
    // Must be in place before the run, which merges the answers into it; node answer "2" below
    // leads to this same file name.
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
    // Keys match in any case: with "COMPORT 1", "STATUS OFF", "comport 2" and the answer 3, the
    // first line becomes "COMPORT 3" and the last is dropped. An empty answer removes its key,
    // except for the four lines written regardless. A port's number is part of its key, so
    // answering PORT3 leaves PORT1 alone, and ";BBSTYPE" is a comment and no key.
    EXPECT_EQ(read_file("rux2.ctl"), entry.written);
}

INSTANTIATE_TEST_SUITE_P(NodeConfig, EarlierControlFile, ::testing::ValuesIn(EARLIER_FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The new file is written beside the old one and moved into place at the
// end: a Ctrl-C half way leaves the old file whole and nothing beside it.
TEST_F(NodeConfig, BreakHalfWayLeavesTheOldFileWhole)
{
    const std::string old_file = "BBSTYPE DOORSYS\r\nDEVICE1 fd:3\r\nMAXTIME 10\r\n";
    write_file("rux2.ctl", old_file);
    // A step's action runs when the keys before it are used up. The break thus arrives after the
    // first name was answered and while the next question waits, with the configuration only
    // partly done.
    const int code = run({{"c2\rSam\r", {}}, {"", [] { console_request_break(); }}});
    EXPECT_EQ(code, 255);
    EXPECT_EQ(read_file("rux2.ctl"), old_file);
    std::vector<std::string> names;
    // Listing the whole directory finds a leftover temporary file whatever its name is.
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order. After sorting, "RUXSLAB.DAT" comes first because
    // capitals sort before small letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"RUXSLAB.DAT", "rux2.ctl"}));
}

TEST_F(NodeConfig, ControlFileThatCannotBeCreatedIsARuntimeError)
{
    // The answer is put into the name unchecked for separators, giving "ruxnone/3.ctl", a path
    // inside a directory that is not there.
    const int code = run({{"c", {}}, {"none/3\r", {}}});
    EXPECT_EQ(code, 3);  // "Path not found": there is no directory ruxnone
    // Built from the exit code, so the number on screen and the one returned must agree. The
    // address is matched by its form only, four hex digits on either side of the colon.
    const std::regex notice("Runtime error " + std::to_string(code) +
                            R"( at [0-9A-F]{4}:[0-9A-F]{4}\.)");
    int notices = 0;
    // A match adds 1 for its row, so the total also catches a notice printed twice.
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
    };
    // "c" and an empty node answer lead to the first question; from there one step is added for
    // each question.
    std::deque<ScriptStep> script{{"c\r", {}}};
    for (const PageCase& page : pages) {
        // The check runs before its step's Enter is delivered, so it sees the question still
        // waiting. page is captured by copy because the action runs inside run(), after this loop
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
    // The thirteenth Enter answers the last question; the added "q" then quits, so that run
    // returns 0.
    script.back().keys += "q";
    EXPECT_EQ(run(script), 0);
}

TEST_F(NodeConfig, PagesShowTheirExplanationsInTheirColours)
{
    // Copies of the screen, taken in mid-run, because later pages overwrite the console before the
    // checks are made.
    ScreenModel bbs_type_page;
    ScreenModel fossil_page;
    ScreenModel port_page;
    // The Enters are counted to stop at chosen pages. The first step passes the node and the three
    // names, the second starts at the BBS type and passes the com port, the third starts at FOSSIL
    // and passes the locked rate, and the last starts at the port line and finishes the remaining
    // five questions. A question added or removed shifts these counts.
    EXPECT_EQ(run({{"c\r\r\r\r", {}},
                   {"\r\r", [&] { bbs_type_page = console_screen(); }},
                   {"\r\r\r", [&] { fossil_page = console_screen(); }},
                   {"\r\r\r\r\rq", [&] { port_page = console_screen(); }}}),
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
    // The line is 54 characters long with its trailing blank, so from column 13 it ends at column
    // 66 and the cell after it is column 67.
    const int after_text = SETTINGS_LEFT + static_cast<int>(line.size());
    EXPECT_EQ(screen_attribute(fossil_page, after_text - 1, row), LIGHT_GREEN_ON_BLUE);
    EXPECT_EQ(screen_attribute(fossil_page, after_text, row), YELLOW_ON_BLUE);

    // The example line and the question are on adjoining rows, 12 and 13, so the question takes
    // the example's yellow.
    expect_text(port_page, SETTINGS_LEFT, SETTINGS_TOP + 6, "PORT3 03E8 15");
    EXPECT_EQ(screen_attribute(port_page, SETTINGS_LEFT, SETTINGS_TOP + 6), YELLOW_ON_BLUE);
    expect_text(port_page, SETTINGS_LEFT, SETTINGS_TOP + 7,
                "Enter Port Address (With the word port)");
}

}  // namespace
