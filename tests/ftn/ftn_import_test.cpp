// The import on real files: an outbound laid out as the tosser leaves it,
// flow files with every prefix, plain packets and ZIP bundles, the walls
// and the log afterwards, bad packets, duplicates, the busy flag, and an
// import stopped part way.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "ftn/msgid_memory.h"
#include "tests/ftn/ftn_fixture.h"

namespace {

using namespace ftn_test;

// The expectations put these texts in front of the new lines, which shows that an import appends
// and leaves the old content alone. OLD_ANSI ends with bright green still in force, so a new line
// has to set its own colour.
constexpr const char* OLD_ANSI = "\x1b[1;32mold\r\n";
constexpr const char* OLD_ASCII = "old\r\n";
constexpr const char* OLD_LOG = "X Y : old\r\n";

// Sets just the two fields that matter to most cases; the rest keep the defaults of RemoteLine,
// which show up in the expected logs as Somebody and Board a. An empty msgid stands for a message
// without one, and a oneliner may carry "\rOneliner: " to make several lines.
RemoteLine line_with(std::string msgid, std::string oneliner)
{
    RemoteLine line;
    line.msgid = std::move(msgid);
    line.oneliner = std::move(oneliner);
    return line;
}

// Gives these tests a suite name of their own; the board's files, settings, state and import()
// come from FtnBoard.
class FtnImport : public FtnBoard {};

TEST_F(FtnImport, TakesPacketsAndBundlesAsTheFlowFileSays)
{
    write_file(outbound_path("2a28a100.pkt"), remote_packet({line_with("21:1/100.1 00000001", "|09Hello |04from A")}));
    write_file(outbound_path("6b2a28e3.su0"),
               zip_archive({{"2a28a200.pkt", remote_packet({line_with("21:1/100.1 00000002", "|14Second")})}}));
    write_file(outbound_path("plain.pkt"), remote_packet({line_with("21:1/100.1 00000003", "Third")}));
    write_file(outbound_path("sent.pkt"), remote_packet({line_with("21:1/100.1 00000004", "Already sent")}));
    // One flow file mixes the prefixes and both line endings. The line with ~ is done already, so
    // sent.pkt must add nothing although it is there to be read, and gone.pkt names a file that
    // does not exist.
    write_flow_file("flo", "^" + outbound_path("2a28a100.pkt") + "\n#" + outbound_path("6b2a28e3.su0") + "\r\n" +
                               outbound_path("plain.pkt") + "\n~" + outbound_path("sent.pkt") + "\n^" +
                               outbound_path("gone.pkt") + "\n");

    // A listed file that is missing does not make the import fail; it is only named in the errors,
    // as checked further down.
    EXPECT_TRUE(import()) << errors;
    // The lines follow the order of the flow file. |09 becomes 1;34, |04 becomes 0;31 and |14
    // becomes 1;33, while "Third" has no code and gets light grey, 0;37.
    EXPECT_EQ(wall("WALL.ANS"), std::string(OLD_ANSI) +
                                    "\x1b[1;34mHello \x1b[0;31mfrom A\r\n"
                                    "\x1b[1;33mSecond\r\n"
                                    "\x1b[0;37mThird\r\n");
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + "Hello from A\r\nSecond\r\nThird\r\n");
    EXPECT_EQ(wall("WALL.LOG"), std::string(OLD_LOG) +
                                    "Somebody (Board a) : Hello from A\r\n"
                                    "Somebody (Board a) : Second\r\n"
                                    "Somebody (Board a) : Third\r\n");
    EXPECT_FALSE(std::filesystem::exists(outbound_path("2a28a100.pkt")));         // ^ deleted
    EXPECT_EQ(std::filesystem::file_size(outbound_path("6b2a28e3.su0")), 0u);      // # truncated
    EXPECT_TRUE(std::filesystem::exists(outbound_path("plain.pkt")));             // kept
    // With every line dealt with, the flow file itself goes, and the busy flag is released.
    EXPECT_FALSE(std::filesystem::exists(outbound_path("00010065.pnt/00000001.flo")));
    EXPECT_FALSE(std::filesystem::exists(outbound_path("00010065.pnt/00000001.bsy")));
    EXPECT_NE(errors.find("gone.pkt"), std::string::npos) << errors;

    // A second import, and the same packets listed again, add nothing.
    const std::string walls_after = wall("WALL.ANS") + wall("WALL.ASC") + wall("WALL.LOG");
    // There is no flow file any more, and having nothing to do counts as success.
    EXPECT_TRUE(import()) << errors;
    // plain.pkt was kept, so its message is met again and has to be known by its MSGID. The bundle
    // is empty since it was truncated, and an empty file must not be taken for a broken one.
    write_flow_file("hlo", outbound_path("plain.pkt") + "\n#" + outbound_path("6b2a28e3.su0") + "\n");
    write_file(outbound_path("again.pkt"), remote_packet({line_with("21:1/100.1 00000001", "|09Hello |04from A")}));
    // A .hut file is itself a packet lying under the address's name, with no flow line pointing to
    // it. It is read like the others and removed afterwards.
    write_file(outbound_path("00010065.pnt/00000001.hut"), read_file(outbound_path("again.pkt")));
    EXPECT_TRUE(import()) << errors;
    EXPECT_EQ(wall("WALL.ANS") + wall("WALL.ASC") + wall("WALL.LOG"), walls_after);
    EXPECT_FALSE(std::filesystem::exists(outbound_path("00010065.pnt/00000001.hut")));
}

TEST_F(FtnImport, PassesOverWhatIsNotAnotherBoardsLine)
{
    std::vector<RemoteLine> lines;
    // Makes a line that would be taken as it stands, then lets the caller spoil one thing about
    // it, so each case shows a single reason for passing over.
    auto add = [&lines](std::string msgid, auto&& change) {
        RemoteLine line = line_with(std::move(msgid), "passed over");
        change(line);
        lines.push_back(line);
    };
    add("21:1/101.1 00000001", [](RemoteLine& line) { line.origin = "21:1/101.1"; });  // our own, by both
    // The origin still names the other board, so our address in the MSGID has to be enough by
    // itself.
    add("21:1/101.1 00000002", [](RemoteLine&) {});                                    // our MSGID, other origin
    add("21:1/100.1 00000003", [](RemoteLine& line) { line.area = "FSX_GEN"; });
    add("21:1/100.1 00000004", [](RemoteLine& line) { line.to = "All"; });
    // Two codes and no text: what counts is whether anything is left to see once the codes are
    // out.
    add("21:1/100.1 00000005", [](RemoteLine& line) { line.oneliner = "|04|16"; });     // nothing to show
    lines.push_back(line_with("21:1/100.1 00000006", "|12taken once"));
    // The MSGID alone decides: the first message with it wins within the same packet, even when
    // the later text differs.
    lines.push_back(line_with("21:1/100.1 00000006", "|12same MSGID, other text"));
    lines.push_back(line_with("", "no MSGID"));
    // Without a MSGID the message has to be recognised by its content, so this equal one is
    // dropped too.
    lines.push_back(line_with("", "no MSGID"));  // the same message again
    RemoteLine lower_case = line_with("21:1/100.1 00000007", "to in lower case");
    lower_case.to = "ibbs1line";
    lines.push_back(lower_case);
    PackedMessage chat = remote_message(line_with("21:1/100.1 00000008", "x"));
    chat.text = "AREA:FSX_DAT\r\x01MSGID: 21:1/100.1 00000008\rJust chat in the data echo\r";

    write_file(outbound_path("mixed.pkt"), remote_packet(lines));
    write_flow_file("flo", "^" + outbound_path("mixed.pkt") + "\n");
    EXPECT_TRUE(import()) << errors;
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + "taken once\r\nno MSGID\r\nto in lower case\r\n");
    // Listed again after the import was run: nothing more.
    write_file(outbound_path("mixed.pkt"), remote_packet(lines));
    // The first import deleted the packet, so it is written and listed anew. What was taken, the
    // message without a MSGID included, must be remembered from one run to the next.
    write_flow_file("flo", "^" + outbound_path("mixed.pkt") + "\n");
    EXPECT_TRUE(import()) << errors;
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + "taken once\r\nno MSGID\r\nto in lower case\r\n");
}

TEST_F(FtnImport, AMessageWithoutMsgidIsTakenOnceWhicheverRouteBroughtIt)
{
    // Another route's tossers give the same message other SEEN-BY and PATH
    // lines, a kludge of their own and another packed header.
    const PackedMessage first = remote_message(line_with("", "|12by two routes"));
    // The copy keeps author, source and text, and differs in what a route may change: the packed
    // header's node, the control lines at the end and a kludge before the body. None of these may
    // count towards telling messages apart.
    PackedMessage second = first;
    second.origin_node = 102;
    second.text.replace(second.text.find("SEEN-BY"), std::string::npos,
                        "SEEN-BY: 1/100 101 102\r\x01PATH: 1/100 102 101\r");
    second.text.insert(second.text.find("Author"), "\x01TID: OtherTosser 2.1\r");
    RemoteLine other_author = line_with("", "|12by two routes");
    other_author.author = "Another";
    // Built from other_author, so it differs from that one in the source alone. Each of the two
    // fields is thus shown to make a new message by itself.
    RemoteLine other_source = other_author;
    other_source.source = "Board c";
    write_file(outbound_path("one.pkt"), packet_of({first, remote_message(other_author)}));
    write_file(outbound_path("two.pkt"), packet_of({second, remote_message(other_source)}));
    write_flow_file("flo", "^" + outbound_path("one.pkt") + "\n^" + outbound_path("two.pkt") + "\n");
    EXPECT_TRUE(import()) << errors;
    // Four messages give three lines: the copy in two.pkt is the one left out.
    EXPECT_EQ(wall("WALL.LOG"), std::string(OLD_LOG) +
                                    "Somebody (Board a) : by two routes\r\n"
                                    "Another (Board a) : by two routes\r\n"
                                    "Another (Board c) : by two routes\r\n");
}

TEST_F(FtnImport, TabsBecomeBlanksAndNamesLoseTheirPadding)
{
    RemoteLine line = line_with("21:1/100.1 00000001", "tab\tchar");
    // The blank after the name is trimmed. In the source the blanks at both ends go and the tab
    // inside becomes a blank, giving "JOEY (Board a)" in the log.
    line.author = "JOEY ";
    line.source = " Board\ta ";
    write_file(outbound_path("a.pkt"), remote_packet({line}));
    write_flow_file("flo", "^" + outbound_path("a.pkt") + "\n");
    EXPECT_TRUE(import()) << errors;
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + "tab char\r\n");
    EXPECT_EQ(wall("WALL.LOG"), std::string(OLD_LOG) + "JOEY (Board a) : tab char\r\n");
}

TEST_F(FtnImport, AtMostTwentyLinesAreTakenFromOneMessageAndTheSysopIsTold)
{
    // The first line has no prefix because the message puts "Oneliner: " before it; the loop adds
    // 9999 more, which makes 10000 in one message.
    std::string oneliners = "line 0";
    for (int line = 1; line < 10000; ++line) {
        oneliners += "\rOneliner: line " + std::to_string(line);
    }
    write_file(outbound_path("a.pkt"), remote_packet({line_with("21:1/100.1 00000001", oneliners),
                                                      line_with("21:1/100.1 00000002", "the next message")}));
    write_flow_file("flo", "^" + outbound_path("a.pkt") + "\n");
    EXPECT_TRUE(import()) << errors;
    std::string expected = OLD_ASCII;
    for (int line = 0; line < 20; ++line) {
        expected += "line " + std::to_string(line) + "\r\n";
    }
    EXPECT_EQ(wall("WALL.ASC"), expected + "the next message\r\n");
    // The whole error text is compared, so the cut must be reported once for the message and not
    // for each line dropped. The import still counts as a success.
    EXPECT_EQ(errors, "ruxwall ftn: message 21:1/100.1 00000001 from Somebody (Board a): only the first 20 of its "
                      "10000 lines taken\n");
}

TEST_F(FtnImport, AuthorAndBoardFollowAMessagesLastLineWhenAsked)
{
    settings.show_author = true;
    RemoteLine two_lines = line_with("21:1/100.1 00000001", "|12first\rOneliner: second");
    two_lines.author = "JOEY ";
    // The text alone fits a door line, but " - Somebody (Board a)" adds 21 characters, and 271 are
    // more than the 253 that fit beside a colour code. The name then goes on a line of its own
    // instead of being cut.
    const RemoteLine full_line = line_with("21:1/100.1 00000002", "|14" + std::string(250, 'x'));
    write_file(outbound_path("a.pkt"), remote_packet({two_lines, full_line}));
    write_flow_file("flo", "^" + outbound_path("a.pkt") + "\n");
    EXPECT_TRUE(import()) << errors;
    // The name comes in dark grey, 1;30, and after the second of the two lines only. It is trimmed
    // as in the log, so no blank stands before the bracket.
    EXPECT_EQ(wall("WALL.ANS"), std::string(OLD_ANSI) +
                                    "\x1b[1;31mfirst\r\n"
                                    "\x1b[0;37msecond\x1b[1;30m - JOEY (Board a)\r\n"
                                    "\x1b[1;33m" + std::string(250, 'x') + "\r\n"
                                    "\x1b[1;30m - Somebody (Board a)\r\n");
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + "first\r\nsecond - JOEY (Board a)\r\n" +
                                    std::string(250, 'x') + "\r\n - Somebody (Board a)\r\n");
    // The log has the author in front of each line already, so the added name does not go there.
    EXPECT_EQ(wall("WALL.LOG"), std::string(OLD_LOG) + "JOEY (Board a) : first\r\nJOEY (Board a) : second\r\n" +
                                    "Somebody (Board a) : " + std::string(250, 'x') + "\r\n");
}

TEST_F(FtnImport, TextLongerThanADoorLineIsCutKeepingItsColour)
{
    const std::string text(300, 'x');
    write_file(outbound_path("long.pkt"), remote_packet({line_with("21:1/100.1 00000001", "|12" + text)}));
    write_flow_file("flo", "^" + outbound_path("long.pkt") + "\n");
    EXPECT_TRUE(import()) << errors;
    // A two-byte door code and 253 characters fill the first line; the other 47 go to the next.
    // The ANSI wall shows the red set again at the start of the second piece, not just carried
    // over from the first.
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + std::string(253, 'x') + "\r\n" + std::string(47, 'x') + "\r\n");
    EXPECT_EQ(wall("WALL.ANS"), std::string(OLD_ANSI) + "\x1b[1;31m" + std::string(253, 'x') + "\r\n\x1b[1;31m" +
                                    std::string(47, 'x') + "\r\n");
}

TEST_F(FtnImport, EveryLineStartsWithItsColourLightGreyWithoutOne)
{
    // The wall's last line leaves bright cyan in force.
    write_file(directory.file_path("WALL.ANS"), "\x1b[1;36mcyan\r\n");
    // Grey is put in front when the text does not open with a colour the door has: |16 and |00 are
    // dropped and leave none, while |14 stands alone without a grey before it. The long text has
    // no code of its own, yet it is cut at 253 as well, as the added grey takes the same two
    // bytes, and both pieces get it.
    const std::pair<std::string, std::string> cases[] = {
        {"no colour", "\x1b[0;37mno colour"},
        {"grey then |12red", "\x1b[0;37mgrey then \x1b[1;31mred"},
        {"|16|00after background and black", "\x1b[0;37mafter background and black"},
        {"|14yellow", "\x1b[1;33myellow"},
        {std::string(300, 'x'), "\x1b[0;37m" + std::string(253, 'x') + "\r\n\x1b[0;37m" + std::string(47, 'x')},
    };
    std::vector<RemoteLine> lines;
    std::string expected = "\x1b[1;36mcyan\r\n";
    for (const auto& [oneliner, ansi] : cases) {
        // The number of lines so far serves as the serial number. With equal MSGIDs all but the
        // first would be passed over as duplicates.
        lines.push_back(line_with("21:1/100.1 " + std::to_string(lines.size()), oneliner));
        expected += ansi + "\r\n";
    }
    write_file(outbound_path("plain.pkt"), remote_packet(lines));
    write_flow_file("flo", "^" + outbound_path("plain.pkt") + "\n");
    EXPECT_TRUE(import()) << errors;
    EXPECT_EQ(wall("WALL.ANS"), expected);
}

TEST_F(FtnImport, PacketsThatCannotBeReadAreKeptAsBadAndNamed)
{
    // Only its length is used. The first case cuts an equal packet 20 bytes short of it, which
    // falls in the second message and leaves the first one whole.
    const std::string good = remote_packet({line_with("21:1/100.1 00000001", "whole message"),
                                            line_with("21:1/100.1 00000002", "cut message")});
    struct Case {
        std::string name;
        std::string bytes;
        std::string added;  // to the ASCII wall
    };
    // The first case carries "secret" in small letters and is still accepted, so the password is
    // compared without regard to case.
    settings.password = "SECRET";
    // What can be read before the damage is still taken: the whole message ahead of the cut, and
    // a.pkt from the bundle whose b.pkt is no packet. A wrong password takes nothing from the
    // packet at all.
    const Case cases[] = {
        {"cut.pkt", remote_packet({line_with("21:1/100.1 00000001", "whole message"),
                                   line_with("21:1/100.1 00000002", "cut message")}, "secret")
                        .substr(0, good.size() - 20),
         "whole message\r\n"},
        {"password.pkt", remote_packet({line_with("21:1/100.1 00000003", "wrong password")}, "OTHER"), ""},
        {"broken.su0", "PK\x03\x04 not really an archive", ""},
        {"bundle.mo1", zip_archive({{"a.pkt", remote_packet({line_with("21:1/100.1 00000004", "bundled")}, "SECRET")},
                                    {"b.pkt", "not a packet"}}),
         "bundled\r\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The walls are not reset between the cases, so each one is measured against what the
        // cases before it left.
        const std::string before = wall("WALL.ASC");
        write_file(outbound_path(test.name), test.bytes);
        write_flow_file("clo", "^" + outbound_path(test.name) + "\n");
        EXPECT_FALSE(import());
        EXPECT_NE(errors.find(test.name), std::string::npos) << errors;
        // The file is renamed and its flow line dropped, so the next run does not stumble over it
        // again, while the sysop still has the bytes to look at.
        EXPECT_TRUE(std::filesystem::exists(outbound_path(test.name + ".bad")));
        EXPECT_FALSE(std::filesystem::exists(outbound_path("00010065.pnt/00000001.clo")));
        EXPECT_EQ(wall("WALL.ASC"), before + test.added);
    }
}

TEST_F(FtnImport, ArchivesOtherThanZipAreLeftWithTheirLine)
{
    write_file(outbound_path("6b2a28e3.we0"), std::string("\x1a\x08 an ARC archive", 17));
    write_file(outbound_path("ok.pkt"), remote_packet({line_with("21:1/100.1 00000001", "fine")}));
    write_flow_file("flo", "^" + outbound_path("ok.pkt") + "\n^" + outbound_path("6b2a28e3.we0") + "\n");
    EXPECT_FALSE(import());
    EXPECT_NE(errors.find("6b2a28e3.we0"), std::string::npos) << errors;
    EXPECT_TRUE(std::filesystem::exists(outbound_path("6b2a28e3.we0")));
    // The flow file stays because one line is still open. The packet that was taken is marked ~,
    // so the next run passes over it, and the archive's line is unchanged, ready for another try.
    EXPECT_EQ(read_file(outbound_path("00010065.pnt/00000001.flo")),
              "~" + outbound_path("ok.pkt") + "\n^" + outbound_path("6b2a28e3.we0") + "\n");
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + "fine\r\n");
}

TEST_F(FtnImport, BusyAddressIsLeftAloneUnlessItsFlagIsStale)
{
    write_file(outbound_path("a.pkt"), remote_packet({line_with("21:1/100.1 00000001", "after the flag")}));
    const std::string flag = outbound_path("00010065.pnt/00000001.bsy");
    write_flow_file("flo", "^" + outbound_path("a.pkt") + "\n");

    // The flag holds the number of its owner's process. The test writes its own, which is certain
    // to be running.
    write_file(flag, std::to_string(getpid()) + "\n");  // held by a running process
    EXPECT_FALSE(import());
    EXPECT_NE(errors.find("busy"), std::string::npos) << errors;
    std::filesystem::remove(flag);
    // A call flag stops the import as well, even an empty one that names no process.
    write_file(outbound_path("00010065.pnt/00000001.csy"), "");  // the mailer is calling
    EXPECT_FALSE(import());
    std::filesystem::remove(outbound_path("00010065.pnt/00000001.csy"));
    EXPECT_EQ(wall("WALL.ASC"), OLD_ASCII);

    // A child that has ended gives a process number nobody holds. It has to be waited for first,
    // since an ended child still counts as a process until then.
    const pid_t gone = fork();
    if (gone == 0) {
        // Leaves at once, without running the exit handlers or flushing the buffers the child
        // copied from the test program.
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    write_file(flag, std::to_string(gone) + "\n");  // left by a killed import
    // The owner is gone, so the flag is overridden, and it is removed when the import ends.
    EXPECT_TRUE(import()) << errors;
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + "after the flag\r\n");
    EXPECT_FALSE(std::filesystem::exists(flag));
}

// Files may not grow past a size while it lives: a write beyond fails as on
// a full disk.
class FileSizeLimit {
public:
    // SIGXFSZ has to be ignored, or a write past the limit would kill the test instead of failing
    // with an error. Only the soft limit is lowered, so the destructor can raise it again without
    // privileges.
    explicit FileSizeLimit(rlim_t size)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = size;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the handler, so the signal is ignored for as long as the low
    // limit holds.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_handler_);
    }

private:
    rlimit saved_{};
    sighandler_t previous_handler_;
};

TEST_F(FtnImport, ImportStoppedInsideAMessageIsFinishedWithoutDoubles)
{
    // The log is near the limit: the walls take the message, the log not.
    const std::string old_log = "X Y : " + std::string(300, 'o') + "\r\n";
    write_file(directory.file_path("WALL.LOG"), old_log);
    const std::string packet = remote_packet({line_with("21:1/100.1 00000001", "once only")});
    write_file(outbound_path("a.pkt"), packet);
    write_flow_file("flo", "^" + outbound_path("a.pkt") + "\n");
    {
        FileSizeLimit limit(old_log.size() + 10);
        EXPECT_FALSE(import());
    }
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + "once only\r\n");
    // Ten bytes of the line would have fitted, but the log must show no part of it.
    EXPECT_EQ(wall("WALL.LOG"), old_log);
    EXPECT_TRUE(std::filesystem::exists(outbound_path("a.pkt")));  // not given up

    // Another node adds a line meanwhile; then the import runs again.
    write_file(directory.file_path("WALL.ASC"), wall("WALL.ASC") + "a door's line\r\n");
    EXPECT_TRUE(import()) << errors;
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + "once only\r\na door's line\r\n");
    EXPECT_EQ(wall("WALL.ANS"), std::string(OLD_ANSI) + "\x1b[0;37monce only\r\n");
    EXPECT_EQ(wall("WALL.LOG"), old_log + "Somebody (Board a) : once only\r\n");
    // The journal is what an unfinished import leaves behind; once the log has caught up, it and
    // the packet are gone.
    EXPECT_FALSE(std::filesystem::exists(state.journal));
    EXPECT_FALSE(std::filesystem::exists(outbound_path("a.pkt")));
}

TEST_F(FtnImport, AMemoryThatCannotBeWrittenIsNamedWithItsReasonAndTheFileKept)
{
    const std::string memory = state.memory;
    state.memory = directory.file_path("WALL.ANS") + "/RUXFTN.DUP";  // under a file, so even root fails
    write_file(outbound_path("a.pkt"), remote_packet({line_with("21:1/100.1 00000001", "kept for later")}));
    write_flow_file("flo", "^" + outbound_path("a.pkt") + "\n");
    EXPECT_FALSE(import());
    // The message gives the path and the system's own reason, here for a path that runs through a
    // regular file.
    EXPECT_NE(errors.find("opening " + state.memory + ": Not a directory\n"), std::string::npos) << errors;
    EXPECT_TRUE(std::filesystem::exists(outbound_path("a.pkt")));

    state.memory = memory;
    EXPECT_TRUE(import()) << errors;
    // The line stands there once, whatever the failed run got done before it stopped.
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + "kept for later\r\n");
    EXPECT_EQ(read_file(state.memory), "21:1/100.1 00000001\n");
}

TEST_F(FtnImport, APacketStoppedPartWayIsFinishedWithoutDoublesOrRepeats)
{
    // The log takes the first message's line, not the second's; the packet
    // holds the first message a second time.
    const std::string old_log = "X Y : " + std::string(300, 'o') + "\r\n";
    // This line is 28 bytes long. With the old log's 308 and 10 to spare the limit is 346: the
    // first line ends at 336, and the second, 29 bytes long, would reach 365 and fails.
    const std::string first_log_line = "Somebody (Board a) : first\r\n";
    write_file(directory.file_path("WALL.LOG"), old_log);
    const RemoteLine first = line_with("21:1/100.1 00000001", "first");
    write_file(outbound_path("a.pkt"), remote_packet({first, line_with("21:1/100.1 00000002", "second"), first,
                                                      line_with("21:1/100.1 00000003", "third")}));
    write_flow_file("flo", "^" + outbound_path("a.pkt") + "\n");
    {
        FileSizeLimit limit(old_log.size() + first_log_line.size() + 10);
        EXPECT_FALSE(import());
    }
    EXPECT_EQ(wall("WALL.LOG"), old_log + first_log_line);
    EXPECT_TRUE(std::filesystem::exists(state.journal));

    write_file(directory.file_path("WALL.ASC"), wall("WALL.ASC") + "a door's line\r\n");
    EXPECT_TRUE(import()) << errors;
    // The second and third lines stand before the door's line, so the first run had put the whole
    // packet on this wall before the log failed. The second run adds to the log only the two lines
    // it lacks.
    EXPECT_EQ(wall("WALL.ASC"), std::string(OLD_ASCII) + "first\r\nsecond\r\nthird\r\na door's line\r\n");
    EXPECT_EQ(wall("WALL.LOG"),
              old_log + first_log_line + "Somebody (Board a) : second\r\nSomebody (Board a) : third\r\n");
    // One MSGID to a line in the packet's order, with the repeated message entered once.
    EXPECT_EQ(read_file(state.memory), "21:1/100.1 00000001\n21:1/100.1 00000002\n21:1/100.1 00000003\n");
    EXPECT_FALSE(std::filesystem::exists(state.journal));

    // The same packet again adds nothing.
    write_file(outbound_path("a.pkt"), remote_packet({first}));
    write_flow_file("flo", "^" + outbound_path("a.pkt") + "\n");
    EXPECT_TRUE(import()) << errors;
    EXPECT_EQ(wall("WALL.LOG"),
              old_log + first_log_line + "Somebody (Board a) : second\r\nSomebody (Board a) : third\r\n");
}

TEST(MsgidMemory, KeepsTheNewestWhenCutBack)
{
    TemporaryDirectory directory;
    const std::string path = directory.file_path("RUXFTN.DUP");
    std::string lines;
    // Twice as many as are kept, the oldest first, so loading has to drop the first half.
    for (std::size_t index = 0; index < 2 * MSGID_MEMORY_SIZE; ++index) {
        lines += "21:1/100.1 " + std::to_string(index) + "\n";
    }
    write_file(path, lines);
    MsgidMemory memory = load_msgid_memory(path);
    EXPECT_TRUE(is_remembered(memory, "21:1/100.1 " + std::to_string(2 * MSGID_MEMORY_SIZE - 1)));
    // The two sides of the cut: of the numbers 0 to 2 * MSGID_MEMORY_SIZE - 1 the upper half
    // stays, beginning with MSGID_MEMORY_SIZE itself.
    EXPECT_TRUE(is_remembered(memory, "21:1/100.1 " + std::to_string(MSGID_MEMORY_SIZE)));
    EXPECT_FALSE(is_remembered(memory, "21:1/100.1 " + std::to_string(MSGID_MEMORY_SIZE - 1)));
    // An empty string means that nothing went wrong.
    EXPECT_EQ(remember_msgids(memory, {"21:1/100.1 new"}), "");
    EXPECT_TRUE(is_remembered(load_msgid_memory(path), "21:1/100.1 new"));
    // The file has been cut back too, and one entry over the size does not set off another cut:
    // the kept ones and the new one are all there.
    EXPECT_EQ(load_msgid_memory(path).known.size(), MSGID_MEMORY_SIZE + 1);
}

}  // namespace
