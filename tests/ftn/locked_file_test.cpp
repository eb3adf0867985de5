// The FTN state files beside the walls: a new one gets what the umask
// leaves, so the nodes and the sysop that share a directory through its
// group can all write it.
#include "ftn/locked_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_directory.h"

namespace {

TEST(LockedFile, NewFileIsAsWritableAsTheUmaskLets)
{
    TemporaryDirectory directory;
    const mode_t earlier = umask(002);
    {
        LockedFile queue(directory.file_path("RUXFTN.QUE"));
        ASSERT_TRUE(queue.is_open());
        EXPECT_TRUE(queue.append("line\n"));
    }
    umask(earlier);
    struct stat status {};
    ASSERT_EQ(stat(directory.file_path("RUXFTN.QUE").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0664U);
}

}  // namespace
