// The two ends the configuration can give a whole run, through the
// program's top level: the exit code the BBS sees and what the sysop sees.
#include <gtest/gtest.h>

#include "config/configuration.h"
#include "tests/config/config_fixture.h"

namespace {

class WholeRun : public ConfigTest {
protected:
    WholeRun() { set_default_presenter(PresenterKind::HEADLESS); }
    ~WholeRun() override { set_default_presenter(std::nullopt); }

    // Runs a program whose main flow reads the configuration.
    static int run_with(std::vector<std::string> parameters)
    {
        parameters.insert(parameters.begin(), "RUXSLAB");
        std::vector<char*> arguments;
        for (std::string& parameter : parameters) {
            arguments.push_back(parameter.data());
        }
        return run_program(static_cast<int>(arguments.size()), arguments.data(),
                           [] { read_configuration("RUX.CTL"); });
    }
};

TEST_F(WholeRun, MissingControlFileEndsWithRuntimeError104)
{
    EXPECT_EQ(run_with({"/M3"}), 104);
    std::string screen = screen_text();
    EXPECT_NE(screen.find("ERROR: Configuration file, RUX3.CTL, is missing!\n"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Runtime error 104 at "), std::string::npos) << screen;
}

TEST_F(WholeRun, InvalidParameterEndsWithExitCodeZero)
{
    write_lines("RUX.CTL", {"BBSTYPE WILDCAT"});
    EXPECT_EQ(run_with({}), 0);
    std::string screen = screen_text();
    EXPECT_NE(screen.find("ERROR: Invalid parameter\n"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Runtime error"), std::string::npos) << screen;
}

TEST_F(WholeRun, ReadableControlFileEndsNormally)
{
    write_lines("RUX.CTL", {"BBSTYPE DOORSYS"});
    EXPECT_EQ(run_with({"/N2"}), 0);
    EXPECT_EQ(door.bbs_type, 11);
    EXPECT_EQ(door.node_number, 2);
}

}  // namespace
