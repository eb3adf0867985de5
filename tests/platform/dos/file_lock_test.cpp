// The wall files' lock and the rewrite by a copy moved into place: a writer
// appending under the lock loses no line to a rewriter that keeps replacing
// the file under it, and a replacement is all or nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "platform/dos/file_lock.h"
#include "platform/dos/file_replacement.h"
#include "platform/process/process.h"
#include "tests/support/temp_directory.h"

namespace {

constexpr int APPENDED_LINES = 2000;
constexpr int REWRITES = 300;

// Replaces the file with a copy of itself, under the lock; 0 on success.
int rewrite_in_place(const std::string& name)
{
    FileLock lock;
    if (int error = file_lock_try(lock, name); error != 0)
        return error;
    const std::string contents = read_file(resolve_dos_path(name));
    ReplacementFile copy;
    if (int error = replacement_try_open(copy, name); error != 0)
        return error;
    if (int error = replacement_try_write(copy, contents); error != 0)
        return error;
    return replacement_try_commit(copy);
}

// Rewrites the file again and again; exits with 0 when all went well.
[[noreturn]] void rewrite_as_child(const std::string& name)
{
    int status = 0;
    for (int n = 0; n < REWRITES && status == 0; ++n)
        status = rewrite_in_place(name);
    _exit(status);
}

TEST(FileLock, AppendsUnderTheLockSurviveRewritesOfTheFile)
{
    TemporaryDirectory directory;
    write_file("wall.asc", "first\r\n");
    const pid_t rewriter = fork();
    ASSERT_GE(rewriter, 0);
    if (rewriter == 0)
        rewrite_as_child("WALL.ASC");

    // One file variable for all lines, as the add-line dialogue keeps its files.
    TextFile wall;
    text_open_append(wall, "WALL.ASC");
    for (int n = 0; n < APPENDED_LINES; ++n) {
        FileLock lock;
        ASSERT_EQ(file_lock_try(lock, "WALL.ASC"), 0);
        ASSERT_EQ(text_try_follow_replacement(wall), 0);
        text_write_line(wall, "line " + std::to_string(n));
    }
    text_close(wall);
    int status = 0;
    ASSERT_EQ(waitpid(rewriter, &status, 0), rewriter);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::string expected = "first\r\n";
    for (int n = 0; n < APPENDED_LINES; ++n)
        expected += "line " + std::to_string(n) + "\r\n";
    EXPECT_EQ(read_file("wall.asc"), expected);
}

TEST(FileLock, MissingFileIsFileNotFound)
{
    TemporaryDirectory directory;
    FileLock lock;
    EXPECT_EQ(file_lock_try(lock, "NOWALL.ASC"), 2);
    EXPECT_EQ(lock.descriptor, -1);
}

TEST(FileReplacement, CommittedCopyTakesThePlaceAndPermissionsOfTheFile)
{
    TemporaryDirectory directory;
    write_file("page.html", "old page");
    chmod("page.html", 0640);
    {
        ReplacementFile page;
        ASSERT_EQ(replacement_try_open(page, "PAGE.HTML"), 0);
        ASSERT_EQ(replacement_try_write(page, "new "), 0);
        EXPECT_EQ(read_file("page.html"), "old page");  // a reader still sees the old one
        ASSERT_EQ(replacement_try_write(page, "page"), 0);
        ASSERT_EQ(replacement_try_commit(page), 0);
    }
    EXPECT_EQ(read_file("page.html"), "new page");
    struct stat status;
    ASSERT_EQ(stat("page.html", &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(FileReplacement, UncommittedCopyLeavesTheFileAndNoTrace)
{
    TemporaryDirectory directory;
    write_file("page.html", "old page");
    {
        ReplacementFile page;
        ASSERT_EQ(replacement_try_open(page, "page.html"), 0);
        ASSERT_EQ(replacement_try_write(page, "half a pa"), 0);
    }
    EXPECT_EQ(read_file("page.html"), "old page");
    const auto entries = std::filesystem::directory_iterator(directory.path());
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);
}

// A page the web server's tree links to is rewritten where it is; the link stays.
TEST(FileReplacement, SymbolicLinkIsFollowedToTheFileItNames)
{
    TemporaryDirectory directory;
    std::filesystem::create_directory("www");
    write_file("www/page.html", "old page");
    std::filesystem::create_symlink("www/page.html", "page.html");
    {
        ReplacementFile page;
        ASSERT_EQ(replacement_try_open(page, "PAGE.HTML"), 0);
        ASSERT_EQ(replacement_try_write(page, "new page"), 0);
        ASSERT_EQ(replacement_try_commit(page), 0);
    }
    EXPECT_TRUE(std::filesystem::is_symlink("page.html"));
    EXPECT_EQ(read_file("www/page.html"), "new page");
}

// "Path not found", as for any file created in a directory that is not there.
TEST(FileReplacement, DirectoryThatIsNotThereIsAnError)
{
    TemporaryDirectory directory;
    ReplacementFile page;
    EXPECT_EQ(replacement_try_open(page, "nowhere/page.html"), 3);
}

}  // namespace

TEST(FileLock, ALogRenamedAsideIsKeptUntilItsNewFileIsThere)
{
    TemporaryDirectory directory;
    write_file("log", "");
    TextFile log;
    text_open_append(log, "LOG");
    text_write_line(log, "before");
    std::filesystem::rename("log", "log.1");
    EXPECT_EQ(text_try_follow_replacement(log), 2) << "a missing name is an error by default";
    ASSERT_EQ(text_try_follow_replacement(log, MissingName::KEEP_OPEN_FILE), 0);
    text_write_line(log, "while renamed");
    write_file("log", "");
    ASSERT_EQ(text_try_follow_replacement(log, MissingName::KEEP_OPEN_FILE), 0);
    text_write_line(log, "after");
    text_close(log);
    EXPECT_EQ(read_file("log.1"), "before\r\nwhile renamed\r\n");
    EXPECT_EQ(read_file("log"), "after\r\n");
}
