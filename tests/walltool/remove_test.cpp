// "remove": lines taken out of both walls and the last-line pair together,
// logged as the sysop's, and never a line lost that a door adds meanwhile.
#include <gtest/gtest.h>

#include "tests/walltool/wall_node.h"
#include "walltool/tool_support.h"

namespace {

// The four files remove rewrites, and the log, as CR LF lines.
struct WallFiles {
    // The cases fill these fields by position, so their order here must match the order of the
    // braces in every case.
    std::vector<std::string> ansi_wall;
    std::vector<std::string> ascii_wall;
    // The pair can hold no line, one or two; both of its files are expected to lose the same
    // entry.
    std::vector<std::string> ansi_last_line;
    std::vector<std::string> ascii_last_line;
    std::vector<std::string> log;
};

// Lines joined with CR LF after each.
std::string dos_text(const std::vector<std::string>& lines)
{
    // No lines give an empty string, so an empty list stands for an empty file, not for one with a
    // blank line.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class Remove : public WallNode {
protected:
    void write_files(const WallFiles& files)
    {
        // The ANSI wall comes first, then the ASCII wall; expect_files reads them back as
        // GRAFITTI.ANS and GRAFITTI.ASC.
        write_walls(dos_text(files.ansi_wall), dos_text(files.ascii_wall));
        write_file("LASTLINE.ANS", dos_text(files.ansi_last_line));
        write_file("LASTLINE.ASC", dos_text(files.ascii_last_line));
        write_file("RUXSLAB.LOG", dos_text(files.log));
    }
    void expect_files(const WallFiles& files, const char* name)
    {
        EXPECT_EQ(read_file("GRAFITTI.ANS"), dos_text(files.ansi_wall)) << name;
        EXPECT_EQ(read_file("GRAFITTI.ASC"), dos_text(files.ascii_wall)) << name;
        EXPECT_EQ(read_file("LASTLINE.ANS"), dos_text(files.ansi_last_line)) << name;
        EXPECT_EQ(read_file("LASTLINE.ASC"), dos_text(files.ascii_last_line)) << name;
        EXPECT_EQ(read_file("RUXSLAB.LOG"), dos_text(files.log)) << name;
    }
};

// These are std::string rather than string_view so that the cases can write RED + "one".
const std::string RED = "\x1b[0;31m";
const std::string YELLOW = "\x1b[1;33m";
// Clears the screen and draws one row of blocks by cursor moves. The ASCII walls have no
// counterpart for it, so the lines of the two walls no longer stand at the same index.
const std::string ART = "\x1b[2J\x1b[1;1H\xdc\xdc\xdc\x1b[5C\xdb";

struct RemoveCase {
    const char* name;
    std::vector<std::string> words;
    WallFiles before;
    WallFiles after;
};

TEST_F(Remove, LineGoesFromBothWallsAndThePairAndIntoTheLog)
{
    const RemoveCase cases[] = {
        {"a line in the middle",
         {"2"},
         {{RED + "one", YELLOW + "two", RED + "three"}, {"one", "two", "three"},
          {RED + "three"}, {"three"}, {"A : one", "B : two", "C : three"}},
         {{RED + "one", RED + "three"}, {"one", "three"}, {RED + "three"}, {"three"},
          {"A : one", "B : two", "C : three", "SYSOP REMOVED : two"}}},
        {"the newest line, also in the pair",
         {"3"},
         {{"one", "two", RED + "three"}, {"one", "two", "three"}, {RED + "two", RED + "three"},
          {"two", "three"}, {}},
         {{"one", "two"}, {"one", "two"}, {RED + "two"}, {"two"}, {"SYSOP REMOVED : three"}}},
        {"an older twin of the pair's line leaves the pair alone",
         {"1"},
         {{RED + "same", "other", YELLOW + "same"}, {"same", "other", "same"}, {YELLOW + "same"},
          {"same"}, {}},
         {{"other", YELLOW + "same"}, {"other", "same"}, {YELLOW + "same"}, {"same"},
          {"SYSOP REMOVED : same"}}},
        {"the newer twin goes from the pair",
         {"3"},
         {{RED + "same", "other", YELLOW + "same"}, {"same", "other", "same"}, {YELLOW + "same"},
          {"same"}, {}},
         {{RED + "same", "other"}, {"same", "other"}, {}, {}, {"SYSOP REMOVED : same"}}},
        {"art seeded in the ANSI wall only",
         {"1"},
         {{ART, "\x1b[0m", RED + "one", RED + "two"}, {"one", "two"}, {}, {}, {}},
         {{ART, "\x1b[0m", RED + "two"}, {"two"}, {}, {}, {"SYSOP REMOVED : one"}}},
        {"every line holding the text, whatever its case",
         {"--match", "spam"},
         {{RED + "Buy SPAM now", "fine", YELLOW + "more spam"}, {"Buy SPAM now", "fine", "more spam"},
          {YELLOW + "more spam"}, {"more spam"}, {}},
         {{"fine"}, {"fine"}, {}, {}, {"SYSOP REMOVED : Buy SPAM now", "SYSOP REMOVED : more spam"}}},
    };
    for (const RemoveCase& test_case : cases) {
        // All five files are written anew, so neither the lines removed nor the log entries of one
        // case reach the next.
        write_files(test_case.before);
        ASSERT_EQ(run_remove(test_case.words), 0) << test_case.name;
        expect_files(test_case.after, test_case.name);
    }
}

TEST_F(Remove, NothingChangesForALineThatIsNotThere)
{
    // The wall has a single line, which makes "2" the first number beyond its end.
    const WallFiles files = {{RED + "one"}, {"one"}, {RED + "one"}, {"one"}, {"A : one"}};
    const struct {
        const char* name;
        std::vector<std::string> words;
        // True where the words themselves are wrong and UsageError is expected; false where they
        // are well formed but name no line, which is a ToolError.
        bool usage;
    } cases[] = {
        {"beyond the last line", {"2"}, false},
        {"no line holds the text", {"--match", "nowhere"}, false},
        {"line 0", {"0"}, true},
        {"not a number", {"1x"}, true},
        {"neither a number nor --match", {}, true},
        {"both", {"1", "--match", "one"}, true},
        {"an empty match", {"--match", ""}, true},
    };
    for (const auto& test_case : cases) {
        // Written again for each case, so a change made by one case is not reported against those
        // after it.
        write_files(files);
        if (test_case.usage)
            EXPECT_THROW(run_remove(test_case.words), UsageError) << test_case.name;
        else
            EXPECT_THROW(run_remove(test_case.words), ToolError) << test_case.name;
        // Checked after the exception: a refused removal must leave the walls and the pair byte
        // for byte as they were, and add nothing to the log.
        expect_files(files, test_case.name);
    }
}

}  // namespace
