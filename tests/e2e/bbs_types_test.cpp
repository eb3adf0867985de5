// One whole run per BBS type: the door started as that package starts it,
// with its drop file, seen from both ends of the line until the caller quits.
#include <filesystem>
#include <string>

#include "tests/e2e/door_node.h"

namespace {

constexpr int STATUS_ROW = 25;

struct BbsRun {
    std::string_view bbs_type;          // the control file's word
    DropFile (*drop_file)();            // null: local logon
    std::string_view status_name;       // what the status line starts with
    int node;
    std::string_view parameter;         // one more on the command line, or empty
    std::string_view control_lines;     // more control-file lines
    std::string_view logon_answer;      // typed at the local logon
};

const BbsRun BBS_RUNS[] = {
    {"LOCAL", nullptr, "WILMA FLINTSTONE", 1, "", "", "wilma flintstone"},
    {"QUICK", [] { return dorinfo_def(1, "Mary", "Smith", 1); }, "MARY SMITH", 1, "", "", ""},
    {"PCB12", [] { return pcboard_sys_12("FRED BLOGGS"); }, "FRED BLOGGS", 1, "",
     "COMPORT 1\r\n", ""},
    {"WWIV", [] { return chain_txt("Bamm Bamm"); }, "BAMM BAMM", 1, "", "", ""},
    {"PCB15", [] { return pcboard_sys_14("BARNEY", "BARNEY RUBBLE", true); }, "BARNEY RUBBLE", 1,
     "", "", ""},
    {"RBBS", [] { return dorinfo_def(2, "Joe", "Rockhead", 2); }, "JOE ROCKHEAD", 2, "/N2", "",
     ""},
    {"PHOENIX", [] { return info_bbs("Wilma Slaghoople"); }, "WILMA SLAGHOOPLE", 1, "", "", ""},
    {"CALLINFO", [] { return callinfo_bbs("Betty Rubble"); }, "BETTY RUBBLE", 1, "", "", ""},
    {"PCB14", [] { return pcboard_sys_14("ARNOLD", "ARNOLD NEWSBOY", false); }, "ARNOLD NEWSBOY",
     1, "", "", ""},
    {"WC30", [] { return door_sys("Fred Flintstone", 60, true); }, "FRED FLINTSTONE", 1, "", "",
     ""},
    {"DOORSYS", [] { return door_sys("John Doe", 60); }, "JOHN DOE", 1, "", "", ""},
    {"SPITFIRE", [] { return sfdoors_dat("Pebbles Flintstone"); }, "PEBBLES FLINTSTONE", 1, "",
     "", ""},
    {"2AM", [] { return jumper_dat("Great", "Gazoo"); }, "GREAT GAZOO", 1, "", "", ""},
    {"TRIBBS", [] { return tribbs_sys("Mister Slate", 3); }, "MISTER SLATE", 3, "", "", ""},
};

class BbsTypeRun : public DoorNode, public ::testing::WithParamInterface<BbsRun> {
protected:
    // The local logon: the name typed at the sysop's console.
    void log_on_locally(std::string_view answer)
    {
        ASSERT_TRUE(sysop->wait_for_text("Please enter your name below", START_TIMEOUT))
            << sysop->screen_text();
        sysop->send(std::string(answer) + "\r");
    }
};

TEST_P(BbsTypeRun, CallerSeesTheMenuSysopSeesTheCallerAndQuitEndsNormally)
{
    const BbsRun& run = GetParam();
    write_control_file(run.bbs_type, run.control_lines);
    if (run.drop_file != nullptr)
        write_drop_file(run.drop_file());
    std::vector<std::string> parameters;
    if (!run.parameter.empty())
        parameters.emplace_back(run.parameter);
    start_door(parameters);

    bool local = run.drop_file == nullptr;
    if (local) {
        log_on_locally(run.logon_answer);
    } else {
        ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << screens(*sysop, caller);
        EXPECT_TRUE(caller.wait_for_text(TITLE_TEXT)) << screens(*sysop, caller);
    }
    ASSERT_TRUE(sysop->wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << screens(*sysop, caller);
    EXPECT_TRUE(sysop->wait_for_text(TITLE_TEXT));

    std::string status = sysop->screen_lines()[STATUS_ROW - 1];
    EXPECT_EQ(status.rfind(std::string(run.status_name) + " ", 0), 0u) << status;
    EXPECT_NE(status.find("Rux Slab - Version 2.00 - Node " + std::to_string(run.node)),
              std::string::npos)
        << status;
    EXPECT_EQ(sysop->cell_colour(1, STATUS_ROW), (CellColour{7, 1}));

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
