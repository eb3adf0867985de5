// Table tests of the FTN text forms: addresses, pipe codes and the door's
// colour codes both ways, IBOL bodies and echomail texts, flow-file lines.
#include <gtest/gtest.h>

#include "ftn/echomail_text.h"
#include "ftn/flow_files.h"
#include "ftn/ftn_address.h"
#include "ftn/ibol_message.h"
#include "ftn/pipe_codes.h"

namespace {

using Lines = std::vector<std::string>;

TEST(FtnAddress, ReadsEveryWrittenFormAndRefusesTheRest)
{
    struct Case {
        std::string_view text;
        std::optional<FtnAddress> address;
    };
    // A text without a point and one with point 0 give the same address, and a domain after @ is
    // read over. Each number goes up to 65535, so 65536 is refused rather than wrapped. The whole
    // text has to fit: a leading blank, a dot without a number or a letter after the point gives
    // nullopt.
    const Case cases[] = {
        {"21:1/100.1", FtnAddress{21, 1, 100, 1}},
        {"21:1/100", FtnAddress{21, 1, 100, 0}},
        {"21:1/100.0", FtnAddress{21, 1, 100, 0}},
        {"21:1/100.1@fsxnet", FtnAddress{21, 1, 100, 1}},
        {"2:250/1", FtnAddress{2, 250, 1, 0}},
        {"65535:65535/65535.65535", FtnAddress{65535, 65535, 65535, 65535}},
        {"21:1/65536", std::nullopt},
        {"21:1", std::nullopt},
        {"1/100", std::nullopt},
        {"21:1/100.", std::nullopt},
        {"21:1/100.1x", std::nullopt},
        {"21:-1/100", std::nullopt},
        {" 21:1/100", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(parse_ftn_address(test.text), test.address) << test.text;
    }
    // Point 0 is left out when written, so "21:1/100.0" comes back as "21:1/100": the address
    // survives the round trip, the spelling need not.
    EXPECT_EQ(format_ftn_address({21, 1, 100, 1}), "21:1/100.1");
    EXPECT_EQ(format_ftn_address({21, 1, 100, 0}), "21:1/100");
}

TEST(PipeCodes, DoorCodesBecomePipeCodesAndBack)
{
    struct Case {
        std::string_view door_line;
        std::string_view pipe_text;
    };
    // Each pair converts exactly both ways.
    const Case cases[] = {
        {"`9Hello `4from A", "|09Hello |04from A"},
        {"`1`2`3`4`5`6`7`8`9`0`!`@`#`$`%x", "|01|02|03|04|05|06|07|08|09|10|11|12|13|14|15x"},
        {"no codes at all", "no codes at all"},
        {"", ""},
        {"a|5 odd|", "a|5 odd|"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(door_line_to_pipe_text(test.door_line), test.pipe_text) << test.door_line;
    }
    // Digits 1 to 9 keep their value, `0 is 10, and `! to `% run from 11 to 15. So |12 turns into
    // `@ and |14 into `$.
    EXPECT_EQ(pipe_text_to_door_line("|12Hello |07from |14A"), "`@Hello `7from `$A");
    EXPECT_EQ(pipe_text_to_door_line("|09Hello |04from A"), "`9Hello `4from A");
}

TEST(PipeCodes, ColoursTheDoorLacksAndUnsafeBytesAreDroppedOnImport)
{
    struct Case {
        std::string_view pipe_text;
        std::string_view door_line;
    };
    // A pipe with two digits is taken out even when it names no door colour, as |00, |16 and |99
    // show; a pipe with fewer digits stays. ESC, BEL and DEL go but the rest of an escape sequence
    // stays as plain text, while a tab becomes a blank so that words do not run together. The
    // literal is split after \x07 because the b and e of "bell" would otherwise be read as more
    // hex digits.
    const Case cases[] = {
        {"|00black |16on black |23on grey", "black on black on grey"},
        {"|24bright |31back |99other", "bright back other"},
        {"a|1b|c|", "a|1b|c|"},                       // not codes: kept as text
        {"esc\x1b[2Jclear\x07" "bell\x7f", "esc[2Jclearbell"},
        {"grave ` accent `4", "grave  accent 4"},     // no door code from the text
        {"|1", "|1"},
        {"tab\tchar", "tab char"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(pipe_text_to_door_line(test.pipe_text), test.door_line) << test.pipe_text;
    }
    // Outgoing: a grave accent that starts no code goes as the plain copy has
    // it, and control characters become blanks.
    EXPECT_EQ(door_line_to_pipe_text("tab\there `x`4red"), "tab here |04red");
}

TEST(PipeCodes, StrippedForTextShownAsItIs)
{
    // Here the codes go without a replacement. |1x and the closing pipe lack two digits, so they
    // count as text.
    EXPECT_EQ(without_pipe_codes("|12The |14Dark|07 Side |1x|"), "The Dark Side |1x|");
}

TEST(PipeCodes, SplittingKeepsCodesWholeAndCarriesTheColour)
{
    struct Case {
        std::string_view text;
        std::size_t width;
        Lines pieces;
    };
    // The width counts bytes, codes included: "|12abcdef" at 6 gives three letters a piece, as the
    // repeated |12 takes the other three bytes. In "ab|12cd" at 4 the first piece ends after "ab"
    // because the code would not fit whole. A piece that opens with a code of its own gets no
    // carried one, hence "|14ef" and not "|09|14ef".
    const Case cases[] = {
        {"|12abcdef", 6, {"|12abc", "|12def"}},
        {"ab|12cd", 4, {"ab", "|12c", "|12d"}},
        {"abcdefg", 3, {"abc", "def", "g"}},
        {"short", 60, {"short"}},
        {"", 60, {""}},
        {"ab|09cd|14ef", 7, {"ab|09cd", "|14ef"}},
        // At the last blank that fits, the blank dropped; a longer word is cut.
        {"it keeps going", 10, {"it keeps", "going"}},
        {"it keeps going", 8, {"it keeps", "going"}},
        {"one two", 4, {"one", "two"}},
        {"a  b", 3, {"a ", "b"}},
        {"abcdefghij kl", 4, {"abcd", "efgh", "ij", "kl"}},
        {" leading", 4, {" lea", "ding"}},
        {"|12red |14yellow", 12, {"|12red", "|14yellow"}},
        {"|12red text", 9, {"|12red", "|12text"}},
        {"word|14 more", 8, {"word|14", "|14more"}},
        {"end ", 3, {"end"}},
    };
    // The blank cases hold these rules: one blank is dropped at a break, so "a  b" leaves "a "; a
    // leading blank is no place to break, as the piece before it would be empty; a trailing blank
    // leaves no empty last piece. Empty text still gives one empty piece.
    for (const Case& test : cases) {
        EXPECT_EQ(split_pipe_text(test.text, test.width), test.pieces) << test.text << " / " << test.width;
    }
    // The same splitting on door codes, which take two bytes: at width 4 each piece has the code
    // and two letters.
    EXPECT_EQ(split_door_line("`@abcd", 4), (Lines{"`@ab", "`@cd"}));
}

TEST(IbolMessage, BodyWrittenAndReadBack)
{
    IbolMessage message{"Somebody", "Board a", {"|12Hello", "|07world"}};
    const Lines body = ibol_body_lines(message);
    // Each oneliner gets a line of its own, in order, after Author and Source, with its pipe codes
    // untouched.
    EXPECT_EQ(body, (Lines{"Author: Somebody", "Source: Board a", "Oneliner: |12Hello", "Oneliner: |07world"}));
    std::optional<IbolMessage> read = read_ibol_body(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->author, "Somebody");
    EXPECT_EQ(read->source, "Board a");
    EXPECT_EQ(read->oneliners, message.oneliners);

    // Prefixes are matched exactly; other lines pass; no Oneliner is no IBOL.
    read = read_ibol_body({"author: x", "Oneliner:no blank", "Hello", "Oneliner: kept", "Source: S"});
    // A body counts as IBOL once one Oneliner line matches, even if the author is missing and
    // stays empty. "author: x" fails on its case and "Oneliner:no blank" on the blank that belongs
    // to the prefix.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->author, "");
    EXPECT_EQ(read->source, "S");
    EXPECT_EQ(read->oneliners, Lines{"kept"});
    EXPECT_FALSE(read_ibol_body({"Author: x", "Source: y", "just chat"}));

    // The recipient is compared without regard to case but as a whole name, so one letter more is
    // enough to refuse it.
    EXPECT_TRUE(is_ibol_recipient("IBBS1LINE"));
    EXPECT_TRUE(is_ibol_recipient("ibbs1line"));
    EXPECT_FALSE(is_ibol_recipient("IBBS1LINES"));
    EXPECT_FALSE(is_ibol_recipient("All"));
}

TEST(EchomailText, WallMessageHasEveryLineAPointWritesAndNoneItMustNot)
{
    OutgoingEchomail message{"fsx_dat", {21, 1, 100, 1}, 0x2a288900, "0100", "Board a",
                             {"Author: Somebody", "Source: Board a", "Oneliner: |12Hi"}};
    // The area is written in capitals although it was given in lower case, and the serial number
    // as eight hex digits after the address. Lines end in a bare CR. The literal is split before
    // CHRS because C is a hex digit and would be drawn into the \x01 escape.
    EXPECT_EQ(echomail_text(message),
              "AREA:FSX_DAT\r"
              "\x01MSGID: 21:1/100.1 2a288900\r"
              "\x01" "CHRS: CP437 2\r"
              "\x01TZUTC: 0100\r"
              "\x01PID: ruxslab 2.00\r"
              "Author: Somebody\rSource: Board a\rOneliner: |12Hi\r"
              "--- ruxslab 2.00\r"
              " * Origin: Board a (21:1/100.1)\r");

    // The name gives way, not the address. " * Origin: " takes 11 characters and " (21:1/100.1)"
    // takes 13, so 55 of the 100 N remain in a line of 79.
    message.origin_name = std::string(100, 'N');
    const std::string text = echomail_text(message);
    const std::size_t origin = text.find(" * Origin: ");
    // The origin line is the last one, so everything from its start is taken, less the closing CR.
    const std::string origin_line = text.substr(origin, text.size() - origin - 1);
    EXPECT_EQ(origin_line.size(), 79u);
    EXPECT_TRUE(origin_line.ends_with("N (21:1/100.1)"));
}

TEST(EchomailText, ReadsTheTextATosserForwarded)
{
    // As 21:1/101's tosser left it for its point, with CR LF in one place.
    const std::string text =
        "AREA:FSX_DAT\r"
        "\x01MSGID: 21:1/100.0 2a288900\r"
        "Author: Somebody\r\n"
        "Source: Board a\r"
        "Oneliner: |12Hello |07from |14A\r"
        "--- CrashWrite II/Linux 1.7\r"
        " * Origin: Board a (21:1/100.0)\r"
        "SEEN-BY: 1/100 101\r"
        "\x01PATH: 1/100 101\r";
    const IncomingEchomail message = read_echomail_text(text);
    EXPECT_EQ(message.area, "FSX_DAT");
    EXPECT_EQ(message.msgid, "21:1/100.0 2a288900");
    EXPECT_EQ(message.msgid_address, (FtnAddress{21, 1, 100, 0}));
    EXPECT_EQ(message.origin_address, (FtnAddress{21, 1, 100, 0}));
    // Kludges, the tear line, the origin line and SEEN-BY are kept out of the body, and the LF
    // after a CR leaves neither an empty line nor a stray byte. Pipe codes are still in place
    // here.
    EXPECT_EQ(message.body_lines, (Lines{"Author: Somebody", "Source: Board a", "Oneliner: |12Hello |07from |14A"}));

    // Without an AREA line the area stays empty, which is how a caller can tell netmail from
    // echomail.
    const IncomingEchomail netmail = read_echomail_text("\x01INTL 21:1/101 21:1/100\rhello\r");
    EXPECT_EQ(netmail.area, "");
    EXPECT_EQ(netmail.body_lines, Lines{"hello"});
}

TEST(EchomailText, DecodesByTheCharsetKludge)
{
    struct Case {
        std::string_view chrs;
        std::string_view line;
        std::string_view cp437;
    };
    // Text comes out as CP437 whatever it was sent in: e acute is c3 a9 in UTF-8, e9 in Latin-1
    // and 82 in CP437. A character CP437 lacks, such as the euro sign, becomes one question mark,
    // and so does each broken UTF-8 byte, without swallowing the blank after it. Without the
    // kludge the bytes pass unchanged.
    const Case cases[] = {
        {"UTF-8 4", "caf\xc3\xa9 \xe2\x96\x88 \xe2\x82\xac", "caf\x82 \xdb ?"},
        {"LATIN-1 2", "caf\xe9", "caf\x82"},
        {"CP437 2", "caf\x82", "caf\x82"},
        {"", "caf\x82", "caf\x82"},
        {"UTF-8 4", "bad \xc3 end \xff", "bad ? end ?"},
    };
    for (const Case& test : cases) {
        std::string text = "AREA:FSX_DAT\r";
        if (!test.chrs.empty()) {
            text += "\x01" "CHRS: " + std::string(test.chrs) + "\r";
        }
        text += std::string(test.line) + "\r";
        EXPECT_EQ(read_echomail_text(text).body_lines, Lines{std::string(test.cp437)}) << test.chrs;
    }
}

TEST(FlowFiles, LinesAndPrefixesReadAndWrittenBack)
{
    const std::vector<FlowLine> lines =
        read_flow_lines("^/out/2a28a100.pkt\r\n#/out/6b2a28e3.su0\n~/out/old.pkt\n/out/plain.pkt\n\n  \n");
    // The loop below indexes two arrays of four by the line's number, so a wrong count has to end
    // the test here.
    ASSERT_EQ(lines.size(), 4u);
    const FlowPrefix prefixes[] = {FlowPrefix::DELETE, FlowPrefix::TRUNCATE, FlowPrefix::DONE, FlowPrefix::KEEP};
    const char* paths[] = {"/out/2a28a100.pkt", "/out/6b2a28e3.su0", "/out/old.pkt", "/out/plain.pkt"};
    for (std::size_t index = 0; index < lines.size(); ++index) {
        EXPECT_EQ(lines[index].prefix, prefixes[index]) << index;
        EXPECT_EQ(lines[index].path, paths[index]) << index;
    }
    // Writing uses LF alone, so the CR LF of the first line and the empty lines at the end do not
    // come back.
    EXPECT_EQ(flow_file_text(lines), "^/out/2a28a100.pkt\n#/out/6b2a28e3.su0\n~/out/old.pkt\n/out/plain.pkt\n");
}

TEST(FlowFiles, OutboundNamesOfNodesAndPoints)
{
    // Net and node are four hex digits each: node 100 is 0064, net 250 is 00fa. A point adds a
    // .pnt directory and its own number in eight digits, 300 being 0000012c. The zone does not
    // appear in the name.
    EXPECT_EQ(outbound_base("/o", {21, 1, 100, 0}), "/o/00010064");
    EXPECT_EQ(outbound_base("/o", {21, 1, 100, 1}), "/o/00010064.pnt/00000001");
    EXPECT_EQ(outbound_base("/o", {2, 250, 1, 300}), "/o/00fa0001.pnt/0000012c");
}

}  // namespace
