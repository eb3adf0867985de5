// One whole run per BBS type: the door started as that package starts it,
// with its drop file, seen from both ends of the line until the caller quits.
// Each run also reads the wall, which shows whether the door took the
// caller's ANSI flag from the right place in the drop file.
#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/door_node.h"

namespace {

constexpr int STATUS_ROW = 25;
constexpr int TIME_COLUMN = 74;
constexpr int LIGHT_GREEN = 10;  // the earlier line's colour in the ANSI wall

struct BbsRun {
    std::string_view bbs_type;       // the control file's word
    DropFile (*drop_file)();         // null: local logon
    std::string_view status_name;    // what the status line starts with
    int node;
    int minutes_left;                // granted by the drop file
    std::string_view parameter;      // one more on the command line, or empty
    std::string_view control_lines;  // more control-file lines
    std::string_view logon_answer;   // typed at the local logon
};

// Every drop file says the caller has ANSI, so each run shows the ANSI wall.
const BbsRun BBS_RUNS[] = {
    {"LOCAL", nullptr, "WILMA FLINTSTONE", 1, 120, "", "", "wilma flintstone"},
    {"QUICK", [] { return dorinfo_def(1, "Mary", "Smith", 1); }, "MARY SMITH", 1, 60, "", "", ""},
    {"PCB12", [] { return pcboard_sys_12("FRED BLOGGS"); }, "FRED BLOGGS", 1, 50, "",
     "COMPORT 1\r\n", ""},
    {"WWIV", [] { return chain_txt("Bamm Bamm"); }, "BAMM BAMM", 1, 60, "", "", ""},
    {"PCB15", [] { return pcboard_sys_14("BARNEY", "BARNEY RUBBLE", true); }, "BARNEY RUBBLE", 1,
     45, "", "", ""},
    {"RBBS", [] { return dorinfo_def(2, "Joe", "Rockhead", 2); }, "JOE ROCKHEAD", 2, 60, "/N2",
     "", ""},
    {"PHOENIX", [] { return info_bbs("Wilma Slaghoople"); }, "WILMA SLAGHOOPLE", 1, 45, "", "",
     ""},
    {"CALLINFO", [] { return callinfo_bbs("Betty Rubble"); }, "BETTY RUBBLE", 1, 50, "", "", ""},
    {"PCB14", [] { return pcboard_sys_14("ARNOLD", "ARNOLD NEWSBOY", false); }, "ARNOLD NEWSBOY",
     1, 45, "", "", ""},
    {"WC30", [] { return door_sys("Fred Flintstone", 35, true); }, "FRED FLINTSTONE", 1, 35, "",
     "", ""},
    {"DOORSYS", [] { return door_sys("John Doe", 60); }, "JOHN DOE", 1, 60, "", "", ""},
    {"SPITFIRE", [] { return sfdoors_dat("Pebbles Flintstone"); }, "PEBBLES FLINTSTONE", 1, 60,
     "", "", ""},
    {"2AM", [] { return jumper_dat("Great", "Gazoo"); }, "GREAT GAZOO", 1, 60, "", "", ""},
    {"TRIBBS", [] { return tribbs_sys("Mister Slate", 3); }, "MISTER SLATE", 3, 60, "", "", ""},
};

// The time left the status line may show a few seconds into the run.
bool shows_minutes_left(const std::string& status, int minutes)
{
    std::string time = status.size() >= TIME_COLUMN ? status.substr(TIME_COLUMN - 1) : "";
    std::regex full_or_just_begun(std::to_string(minutes) + ":00|" +
                                  std::to_string(minutes - 1) + ":[0-5][0-9]");
    return std::regex_match(time, full_or_just_begun);
}

class BbsTypeRun : public DoorNode, public ::testing::WithParamInterface<BbsRun> {
protected:
    // The door started as the package starts it, up to its menu on the
    // screen of whoever is the caller.
    void start_run(const BbsRun& run)
    {
        write_control_file(run.bbs_type, run.control_lines);
        if (run.drop_file != nullptr)
            write_drop_file(run.drop_file());
        std::vector<std::string> parameters;
        if (!run.parameter.empty())
            parameters.emplace_back(run.parameter);
        start_door(parameters);
        if (run.drop_file == nullptr) {
            ASSERT_TRUE(sysop->wait_for_text("Please enter your name below", START_TIMEOUT))
                << sysop->screen_text();
            sysop->send(std::string(run.logon_answer) + "\r");
        } else {
            ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT))
                << screens(*sysop, caller);
            EXPECT_TRUE(caller.wait_for_text(TITLE_TEXT)) << screens(*sysop, caller);
        }
        ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT))
            << screens(*sysop, caller);
        EXPECT_TRUE(sysop->wait_for_text(TITLE_TEXT));
    }

    // Reads the wall and answers the colour of the earlier caller's line on
    // the screen of whoever is the caller; back at the menu afterwards.
    int wall_line_colour(bool local)
    {
        std::string continue_prompt = "Press any Key to Continue";
        if (local) {
            sysop->send("r");
            EXPECT_TRUE(sysop->wait_for_text(continue_prompt)) << sysop->screen_text();
        } else {
            caller.send("r");
            EXPECT_TRUE(caller.wait_for_text(continue_prompt)) << caller.screen_text();
        }
        std::vector<std::string> lines = local ? sysop->screen_lines() : caller.screen_lines();
        ScreenPlace place = find_on_screen(lines, EARLIER_PLAIN_LINE);
        if (place.row == 0)
            return -1;
        CellColour colour = local ? sysop->cell_colour(place.column, place.row)
                                  : caller.cell_colour(place.column, place.row);
        if (local)
            sysop->send(" ");
        else
            caller.send(" ");
        return colour.fore;
    }
};

TEST_P(BbsTypeRun, CallerSeesTheMenuSysopSeesTheCallerAndQuitEndsNormally)
{
    const BbsRun& run = GetParam();
    bool local = run.drop_file == nullptr;
    start_run(run);
    if (HasFatalFailure())
        return;

    // The status line goes out after the menu, perhaps in a later read.
    std::string status;
    EXPECT_TRUE(wait_until([&] {
        status = sysop->screen_lines()[STATUS_ROW - 1];
        return status.starts_with(std::string(run.status_name) + " ");
    })) << status;
    EXPECT_NE(status.find("Rux Slab - Version 2.00 - Node " + std::to_string(run.node)),
              std::string::npos)
        << status;
    EXPECT_TRUE(shows_minutes_left(status, run.minutes_left)) << status;
    EXPECT_EQ(sysop->cell_colour(1, STATUS_ROW), (CellColour{7, 1}));
    EXPECT_EQ(wall_line_colour(local), LIGHT_GREEN) << screens(*sysop, caller);

    if (local)
        sysop->send("q");
    else
        caller.send("Q");
    EXPECT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    EXPECT_NE(sysop->screen_text().find("Normal Termination"), std::string::npos)
        << sysop->screen_text();
    EXPECT_FALSE(std::filesystem::exists(node_path("ERROR.LOG")));
}

INSTANTIATE_TEST_SUITE_P(EveryBbsType, BbsTypeRun, ::testing::ValuesIn(BBS_RUNS),
                         [](const ::testing::TestParamInfo<BbsRun>& info) {
                             std::string name(info.param.bbs_type);
                             return name == "2AM" ? std::string("TwoAM") : name;
                         });

}  // namespace
