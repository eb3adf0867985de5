// Every change the wall tool makes renews the web page of every node whose
// control file names one, with that node's title; a node without HTMLWALL
// has none.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/walltool/wall_node.h"
#include "walltool/subcommands.h"

namespace {

class PageRenewal : public WallNode {
protected:
    PageRenewal()
    {
        std::filesystem::create_directory("www");
        write_file("RUX1.CTL", "BBSNAME Board One\r\nHTMLWALL page one.html\r\n");
        write_file("rux2.ctl", "; node 2\r\nhtmlwall   www/two.html  \r\n");
        write_file("RUX3.CTL", ";HTMLWALL never.html\r\nBBSNAME Board Three\r\n");
        write_file("DORVEX.CTL", "HTMLWALL page one.html\r\nBBSNAME Not The First\r\n");
        write_walls("\x1b[1;32mkept line\r\n\x1b[1;31mspam line\r\n",
                    "kept line\r\nspam line\r\n");
    }

    // Each page holds the kept line and not the spam, with its title.
    void expect_pages_renewed(const char* change)
    {
        const std::string one = read_file("page one.html");
        const std::string two = read_file("www/two.html");
        for (const std::string* page : {&one, &two}) {
            EXPECT_NE(page->find("kept line"), std::string::npos) << change;
            EXPECT_EQ(page->find("spam line"), std::string::npos) << change;
        }
        EXPECT_NE(one.find("<title>Board One</title>"), std::string::npos) << change;
        EXPECT_NE(two.find("<title>Sample BBS</title>"), std::string::npos) << change;
        EXPECT_FALSE(std::filesystem::exists("never.html")) << change;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("www"),
                                std::filesystem::directory_iterator()),
                  1)
            << change << ": only the page is left beside it";
    }
};

TEST_F(PageRenewal, RemoveRenewsEveryNodesPage)
{
    ASSERT_EQ(run_remove({"--match", "spam"}), 0);
    expect_pages_renewed("remove");
}

TEST_F(PageRenewal, ImportRenewsEveryNodesPageEvenWithNothingWaiting)
{
    // A wall changed behind the tool's back: the import's renewal catches up.
    write_walls("\x1b[1;32mkept line\r\n", "kept line\r\n");
    write_file("RUX.CTL", "FTNAREA FSX_DAT\r\nFTNADDRESS 21:1/101.1\r\nFTNUPLINK 21:1/101\r\n"
                          "FTNTOSS toss\r\nFTNOUTBOUND outbound\r\nFTNSOURCE Board B\r\n");
    std::filesystem::create_directory("toss");
    std::filesystem::create_directory("outbound");
    ASSERT_EQ(find_subcommand("ftn")->run(std::vector<std::string>{"import"}), 0);
    expect_pages_renewed("ftn import");
}

}  // namespace
