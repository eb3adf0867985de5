// DOS names on the host: lookup without regard to case, new files with the
// name as given, the directory search and the path split.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "platform/dos/dos_file.h"
#include "tests/support/temp_directory.h"

namespace {

class DosNames : public testing::Test {
protected:
    // Every test gets its own directory, and the relative names below are looked up in it as the
    // current directory.
    TemporaryDirectory directory;
};

TEST_F(DosNames, UpperCaseNameFindsLowerCaseFile)
{
    write_file("door.sys", "COM1:\r\n");
    // The result carries the case found on disk, not the case asked for, so the string itself
    // shows that the lookup took place.
    EXPECT_EQ(resolve_dos_path("DOOR.SYS"), "door.sys");
    TextFile file;
    text_open_read(file, "DOOR.SYS");
    EXPECT_EQ(text_read_line(file), "COM1:");
}

TEST_F(DosNames, EveryComponentIsLookedUpAndBothSeparatorsWork)
{
    std::filesystem::create_directories("node1/drop");
    write_file("node1/drop/dorinfo1.def", "");
    EXPECT_EQ(resolve_dos_path("NODE1\\DROP\\DORINFO1.DEF"), "node1/drop/dorinfo1.def");
    EXPECT_EQ(resolve_dos_path("Node1/Drop/DorInfo1.Def"), "node1/drop/dorinfo1.def");
    // In an absolute path the leading directories are matched as well, and the closing backslash
    // stays as a closing slash.
    EXPECT_EQ(resolve_dos_path(directory.path() + "\\NODE1\\DROP\\"),
              directory.path() + "/node1/drop/");
}

TEST_F(DosNames, ExactNameWinsOverOtherCases)
{
    // The three names can stand side by side only where the host tells case apart. By byte value
    // they sort WALL.ANS, Wall.ans, wall.ans, since 'A' is 65 and 'a' is 97.
    write_file("Wall.ans", "");
    write_file("wall.ans", "");
    write_file("WALL.ANS", "");
    EXPECT_EQ(resolve_dos_path("wall.ans"), "wall.ans");
    EXPECT_EQ(resolve_dos_path("WaLL.ANS"), "WALL.ANS");  // the first in sorted order
}

TEST_F(DosNames, DriveIsDropped)
{
    std::filesystem::create_directory("bbs");
    EXPECT_EQ(resolve_dos_path("C:BBS"), "bbs");
    // Only the two characters of the drive go. The root behind them stays, so an absolute path
    // remains absolute.
    EXPECT_EQ(resolve_dos_path("C:" + directory.path() + "\\BBS"), directory.path() + "/bbs");
}

TEST_F(DosNames, NewFileKeepsTheNameAsGivenInsideAFoundDirectory)
{
    std::filesystem::create_directory("walls");
    TextFile file;
    text_create(file, "WALLS\\NEW.TXT");
    text_close(file);
    EXPECT_TRUE(std::filesystem::exists("walls/NEW.TXT"));
    // From the first component that is not found, the rest is taken as given, with only the
    // separators changed: WALLS becomes walls, while MISSING and X.TXT keep their case.
    EXPECT_EQ(resolve_dos_path("WALLS\\MISSING\\X.TXT"), "walls/MISSING/X.TXT");
}

TEST_F(DosNames, CreateReplacesTheFileFoundWithoutCase)
{
    write_file("error.log", "old\r\n");
    TextFile file;
    text_create(file, "ERROR.LOG");
    text_close(file);
    EXPECT_EQ(read_file("error.log"), "");
    auto entries = std::filesystem::directory_iterator(".");
    // A count of one shows that no ERROR.LOG was made beside error.log.
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);
}

class DirectorySearch : public testing::Test {
protected:
    void SetUp() override
    {
        write_file("ruxslab.dat", "");
        write_file("README", "");
        write_file(".hidden", "");
        std::filesystem::create_directories("logs/empty");
    }
    TemporaryDirectory directory;
};

TEST_F(DirectorySearch, FindsNamesWildcardsAndDirectories)
{
    struct Case {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"RUXSLAB.DAT", true},  {"ruxslab.dat", true},   {"RUXSLAB.BAK", false},
        {"*.DAT", true},        {"RUX?LAB.*", true},     {"RUX??LAB.*", false},
        {"*.*", true},          {"README.*", true},      {"LOGS", true},
        {"logs\\EMPTY", true},  {"LOGS\\EMPTY\\*.*", false}, {"LOGS\\*", true},
        {".HIDDEN", true},      {"MISSING\\*.*", false}, {"", false},
        {"LOGS\\", false},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(dos_find_first(entry.name, DOS_ATTRIBUTE_ANY), entry.found) << entry.name;
}

TEST_F(DirectorySearch, MaskLimitsDirectoriesAndHiddenEntries)
{
    // The mask adds to what is found: plain files match even with 0, directories need 0x10 and
    // names with a leading dot need 0x02.
    EXPECT_FALSE(dos_find_first("LOGS", 0));
    EXPECT_TRUE(dos_find_first("LOGS", 0x10));
    EXPECT_FALSE(dos_find_first(".HIDDEN", 0));
    EXPECT_TRUE(dos_find_first(".HIDDEN", 0x02));
    EXPECT_TRUE(dos_find_first("RUXSLAB.DAT", 0));
}

TEST(SplitPath, PartsJoinBackToThePath)
{
    struct Case {
        const char* path;
        PathParts parts;
    };
    // The directory part keeps its last separator or the drive's colon, and the extension starts
    // at the last dot behind it. So the dot in node.1 starts no extension, and ARCHIVE.TAR.GZ
    // loses only .GZ from its name.
    const Case cases[] = {
        {"C:\\BBS\\RUX.CTL", {"C:\\BBS\\", "RUX", ".CTL"}},
        {"RUX.CTL", {"", "RUX", ".CTL"}},
        {"C:RUX", {"C:", "RUX", ""}},
        {"/bbs/node.1/rux", {"/bbs/node.1/", "rux", ""}},
        {"ARCHIVE.TAR.GZ", {"", "ARCHIVE.TAR", ".GZ"}},
        {"DIR\\", {"DIR\\", "", ""}},
        {"", {"", "", ""}},
    };
    for (const Case& entry : cases) {
        PathParts parts = split_path(entry.path);
        EXPECT_EQ(parts.directory, entry.parts.directory) << entry.path;
        EXPECT_EQ(parts.name, entry.parts.name) << entry.path;
        EXPECT_EQ(parts.extension, entry.parts.extension) << entry.path;
        EXPECT_EQ(parts.directory + parts.name + parts.extension, entry.path);
    }
}

}  // namespace
