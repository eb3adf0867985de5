// The control file's FTN keys as the door reads them: all of them, the
// feature off without FTNAREA, and a missing or malformed key, which turns
// only the feature off, with a message on the screen and standard error.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/configuration.h"
#include "ftn/ftn_settings.h"
#include "tests/config/config_fixture.h"

namespace {

// The values are written in forms the reader has to tidy: a key in mixed case, an area in lower
// case, blanks around the source and one inside a directory name. FTNAREA must stay first, since a
// later test leaves it out by starting at the second line.
const std::vector<std::string> FULL_KEYS = {
    "FTNAREA fsx_dat",
    "FtnAddress 21:1/100.1@fsxnet",
    "FTNUPLINK 21:1/100",
    "FTNPASSWORD Secret",
    "FTNTOSS /var/spool/ftn/In Bound",
    "FTNOUTBOUND /var/spool/ftn/out",
    "FTNSOURCE  The Dark Side BBS ",
    "FTNAUTHOR The Wall",
    "FTNSHOWAUTHOR on",
};

class FtnKeys : public ConfigTest {
protected:
    // Reads RUX.CTL with BBSNAME and the lines; answers standard error.
    std::string read_with(std::vector<std::string> lines)
    {
        // The board's name has nothing to do with the FTN keys, so finding it read afterwards
        // shows that the rest of the control file still counts when the feature is off. The lines
        // are a copy, and FULL_KEYS stays as it is.
        lines.insert(lines.begin(), "BBSNAME Board");
        write_lines("RUX.CTL", lines);
        testing::internal::CaptureStderr();
        read_configuration("RUX.CTL");
        return testing::internal::GetCapturedStderr();
    }
    // The settings are global and would outlive the test, leaving the feature switched on for
    // whichever test runs next.
    ~FtnKeys() override { ftn_settings = {}; }
};

TEST_F(FtnKeys, EveryKeyRead)
{
    EXPECT_EQ(read_with(FULL_KEYS), "");
    EXPECT_TRUE(ftn_settings.enabled);
    EXPECT_EQ(ftn_settings.area, "FSX_DAT");
    EXPECT_EQ(ftn_settings.address, (FtnAddress{21, 1, 100, 1}));
    // An address without a point has point 0, so 21:1/100 differs from the door's own 21:1/100.1
    // in the last number only.
    EXPECT_EQ(ftn_settings.uplink, (FtnAddress{21, 1, 100, 0}));
    EXPECT_EQ(ftn_settings.password, "Secret");
    EXPECT_EQ(ftn_settings.toss_directory, "/var/spool/ftn/In Bound");
    EXPECT_EQ(ftn_settings.outbound, "/var/spool/ftn/out");
    EXPECT_EQ(ftn_settings.source, "The Dark Side BBS");
    EXPECT_EQ(ftn_settings.author, "The Wall");
    EXPECT_TRUE(ftn_settings.show_author);
    EXPECT_EQ(door.bbs_name, "Board");
    EXPECT_EQ(screen_text().find("ERROR"), std::string::npos);

    // The optional keys left out.
    std::vector<std::string> required;
    std::ranges::copy_if(FULL_KEYS, std::back_inserter(required), [](const std::string& line) {
        return !line.starts_with("FTNPASSWORD") && !line.starts_with("FTNAUTHOR") && !line.starts_with("FTNSHOW");
    });
    // This second read follows a full one in the same test. The password, author and switch must
    // go back to their defaults and not keep the values read above.
    EXPECT_EQ(read_with(required), "");
    EXPECT_TRUE(ftn_settings.enabled);
    EXPECT_EQ(ftn_settings.password, "");
    EXPECT_EQ(ftn_settings.author, "");
    EXPECT_FALSE(ftn_settings.show_author);
}

TEST_F(FtnKeys, WithoutFtnareaTheFeatureIsOffAndNothingIsSaid)
{
    std::vector<std::string> lines(FULL_KEYS.begin() + 1, FULL_KEYS.end());
    // A semicolon makes the line a comment, so the key in it must not switch the feature on.
    lines.push_back(";FTNAREA FSX_DAT");
    EXPECT_EQ(read_with(lines), "");
    EXPECT_FALSE(ftn_settings.enabled);
    EXPECT_EQ(screen_text().find("ERROR"), std::string::npos);
}

TEST_F(FtnKeys, AMissingOrMalformedKeyTurnsOnlyTheFeatureOff)
{
    // The key is matched against the start of a line with its case, so it has to be spelled as in
    // FULL_KEYS, "FtnAddress" included.
    struct Case {
        std::string_view key;      // the line of FULL_KEYS to change
        std::string replacement;   // empty: the line is left out
        std::string_view message;
    };
    // A key with nothing after it, as for FTNSOURCE, counts as missing just like an absent line.
    // The malformed values each break one rule: 21:1 has no node, 21:1/100.2 carries a point where
    // an uplink may not, and NINECHARS is one character over the limit of 8.
    const Case cases[] = {
        {"FtnAddress", "", "FTNADDRESS is missing"},
        {"FTNUPLINK", "", "FTNUPLINK is missing"},
        {"FTNTOSS", "", "FTNTOSS is missing"},
        {"FTNOUTBOUND", "", "FTNOUTBOUND is missing"},
        {"FTNSOURCE", "FTNSOURCE", "FTNSOURCE is missing"},
        {"FtnAddress", "FTNADDRESS 21:1", "FTNADDRESS is not an address"},
        {"FTNUPLINK", "FTNUPLINK 21:1/100.2", "FTNUPLINK is a point"},
        {"FTNPASSWORD", "FTNPASSWORD NINECHARS", "FTNPASSWORD is longer than 8"},
        {"FTNAREA", "FTNAREA FSX DAT", "FTNAREA is not one area tag"},
        {"FTNSHOWAUTHOR", "FTNSHOWAUTHOR yes", "FTNSHOWAUTHOR is not ON or OFF"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message);
        // Removes the previous case's error, which the search of the screen could otherwise find.
        console_clear_window();
        std::vector<std::string> lines;
        for (const std::string& line : FULL_KEYS) {
            if (!line.starts_with(test.key)) {
                lines.push_back(line);
            } else if (!test.replacement.empty()) {
                lines.push_back(test.replacement);
            }
        }
        const std::string errors = read_with(lines);
        EXPECT_FALSE(ftn_settings.enabled);
        EXPECT_NE(errors.find("InterBBS wall off: " + std::string(test.message)), std::string::npos) << errors;
        EXPECT_NE(screen_text().find("ERROR: InterBBS wall off: " + std::string(test.message)), std::string::npos)
            << screen_text();
        EXPECT_EQ(door.bbs_name, "Board");
    }
}

}  // namespace
