// A node whose files belong to the BBS's user, moderated by the sysop as
// root (sudo): the walls ruxwall rewrites keep their owner, group and mode,
// a file it creates in the setgid node directory takes the directory's
// group, and the door, run as the BBS's user, goes on adding lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/e2e/door_node.h"
#include "tests/hosts/add_line_run.h"
#include "tests/walltool/wall_node.h"

namespace {

// The BBS's user and group: numbers no account of the machine has.
constexpr uid_t BBS_USER = 4321;
constexpr gid_t BBS_GROUP = 4322;
constexpr mode_t SHARED_FILE = 0664;
constexpr mode_t SHARED_DIRECTORY = 02775;

struct Ownership {
    uid_t owner;
    gid_t group;
    mode_t mode;
};

Ownership ownership_of(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

class SharedNode : public DoorNode {
protected:
    // The node as the BBS's user keeps it; false when this test may not.
    bool give_node_to_the_bbs_user()
    {
        if (geteuid() != 0)
            return false;
        EXPECT_EQ(chown(node.path().c_str(), 0, BBS_GROUP), 0);
        EXPECT_EQ(chmod(node.path().c_str(), SHARED_DIRECTORY), 0);
        for (std::string_view name : {ANSI_WALL, ASCII_WALL, ANSI_LAST_LINE, ASCII_LAST_LINE, LOG_FILE}) {
            EXPECT_EQ(chown(node_path(name).c_str(), BBS_USER, BBS_GROUP), 0);
            EXPECT_EQ(chmod(node_path(name).c_str(), SHARED_FILE), 0);
        }
        EXPECT_EQ(chmod(caller.device().c_str(), 0666), 0);
        return true;
    }

    // Runs ruxwall as this process's user (root) in the node directory.
    void run_ruxwall(const std::string& words)
    {
        const std::string command = "'" + ruxwall_binary() + "' " + words + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << words;
    }
};

TEST_F(SharedNode, RootsRewriteLeavesTheWallsToTheBbsUsersDoor)
{
    if (!give_node_to_the_bbs_user())
        GTEST_SKIP() << "only root may give files to another user";
    write_file(node_path("kept.html"), "an older page");
    ASSERT_EQ(chown(node_path("kept.html").c_str(), BBS_USER, BBS_GROUP), 0);
    ASSERT_EQ(chmod(node_path("kept.html").c_str(), 0640), 0);

    run_ruxwall("remove 1");
    run_ruxwall("html --output kept.html");
    run_ruxwall("html --output new.html");
    for (std::string_view name : {ANSI_WALL, ASCII_WALL, ANSI_LAST_LINE, ASCII_LAST_LINE, LOG_FILE}) {
        const Ownership kept = ownership_of(node_path(name));
        EXPECT_EQ(kept.owner, BBS_USER) << name;
        EXPECT_EQ(kept.group, BBS_GROUP) << name;
        EXPECT_EQ(kept.mode, SHARED_FILE) << name;
    }
    const Ownership page = ownership_of(node_path("kept.html"));
    EXPECT_EQ(page.owner, BBS_USER);
    EXPECT_EQ(page.group, BBS_GROUP);
    EXPECT_EQ(page.mode, 0640U);
    EXPECT_EQ(ownership_of(node_path("new.html")).group, BBS_GROUP) << "the setgid directory's group";

    // The door as the BBS's user adds a line to the walls root rewrote.
    start_caller_at_menu("", "exec setpriv --reuid=" + std::to_string(BBS_USER) + " --regid=" +
                                 std::to_string(BBS_GROUP) + " --clear-groups \"$0\" \"$@\"");
    add_line_and_quit(caller, "still mine", "still mine");
    ASSERT_EQ(door_exit_code(), 0) << screens(*sysop, caller);
    EXPECT_EQ(node_file(ASCII_WALL), "still mine\r\n");
    EXPECT_EQ(ownership_of(node_path(ASCII_LAST_LINE)).group, BBS_GROUP);
}

}  // namespace
