// Text files: the DOS line rules on reading, CR LF on writing, appending
// behind an end-of-file mark, and the run-time errors of misuse.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_file.h"
#include "platform/process/process.h"
#include "tests/support/temp_directory.h"

namespace {

// The number of the run-time error that action raises, 0 when none.
template <typename Action>
int runtime_error_of(Action&& action)
{
    try {
        action();
    } catch (const RuntimeError& error) {
        // Every error caught here must also carry an address, so each test of a number checks that
        // too.
        EXPECT_TRUE(error.address().is_set());
        return error.number();
    }
    return 0;
}

// Every line of a file, read until end of file.
std::vector<std::string> read_all_lines(std::string_view name)
{
    TextFile file;
    text_open_read(file, name);
    std::vector<std::string> lines;
    // The end has to be asked for before each read, since reading past it raises no error and just
    // gives empty lines.
    while (!text_eof(file))
        lines.push_back(text_read_line(file));
    text_close(file);
    return lines;
}

// The same, read into one string that keeps its storage from line to line.
std::vector<std::string> read_all_lines_into_one_string(std::string_view name)
{
    TextFile file;
    text_open_read(file, name);
    std::vector<std::string> lines;
    // The text is there so that a read which added to the string, or left it alone, would show up
    // in the first line.
    std::string line = "left from before";
    while (!text_eof(file)) {
        text_read_line(file, line);
        lines.push_back(line);
    }
    text_close(file);
    return lines;
}

// One text and the lines it must give. Both ways of reading run over the same cases, so a new rule
// added to the list is tested for each.
struct LineRuleCase {
    const char* rule;
    std::string contents;
    std::vector<std::string> lines;
};

void PrintTo(const LineRuleCase& rule_case, std::ostream* out)
{
    *out << rule_case.rule;
}

class LineRules : public testing::TestWithParam<LineRuleCase> {
protected:
    TemporaryDirectory directory;
};

TEST_P(LineRules, ReadsLinesAsDosDoes)
{
    write_file("lines.txt", GetParam().contents);
    EXPECT_EQ(read_all_lines("lines.txt"), GetParam().lines);
}

TEST_P(LineRules, ReadingIntoOneStringGivesTheSameLines)
{
    write_file("lines.txt", GetParam().contents);
    EXPECT_EQ(read_all_lines_into_one_string("lines.txt"), GetParam().lines);
}

// A CR takes one LF directly behind it into the same line end, while an LF takes nothing. So CR LF
// LF gives one empty line, and LF CR gives one too. A line holds at most 255 characters; the rest
// up to its end is read and dropped, so the next line starts in the right place.
INSTANTIATE_TEST_SUITE_P(
    TextFile, LineRules,
    testing::Values(
        LineRuleCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
        LineRuleCase{"CrAlone", "one\rtwo\r", {"one", "two"}},
        LineRuleCase{"OnlyOneLfAfterCrSkipped", "one\r\n\ntwo", {"one", "", "two"}},
        LineRuleCase{"LoneLf", "one\ntwo\n", {"one", "two"}},
        LineRuleCase{"LfCrIsTwoEnds", "one\n\rtwo", {"one", "", "two"}},
        LineRuleCase{"LastLineWithoutEnd", "one\r\ntwo", {"one", "two"}},
        LineRuleCase{"ControlZEndsFile", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        LineRuleCase{"ControlZAtStart", "\x1A" "one\r\n", {}},
        LineRuleCase{"EmptyFile", "", {}},
        LineRuleCase{"LongLineCutRestDropped",
                     std::string(300, 'a') + "\r\nnext\r\n",
                     {std::string(255, 'a'), "next"}},
        LineRuleCase{"ExactlyMaxLength", std::string(255, 'b') + "\r\n", {std::string(255, 'b')}}),
    [](const testing::TestParamInfo<LineRuleCase>& info) { return info.param.rule; });

class TextFileTest : public testing::Test {
protected:
    TemporaryDirectory directory;
};

TEST_F(TextFileTest, EmptyLinesAndControlZAfterEndOfFile)
{
    write_file("short.txt", "only\r\n");
    TextFile file;
    text_open_read(file, "short.txt");
    EXPECT_EQ(text_read_line(file), "only");
    EXPECT_TRUE(text_eof(file));
    // Reads past the end can be repeated without an error: lines come back empty and characters as
    // Control-Z.
    EXPECT_EQ(text_read_line(file), "");
    EXPECT_EQ(text_read_line(file), "");
    EXPECT_EQ(text_read_char(file), '\x1A');
}

TEST_F(TextFileTest, ReadCharGivesEveryByteUpToControlZ)
{
    // The literal is split because c is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    write_file("chars.txt", "a\r\nb\x1A" "c");
    TextFile file;
    text_open_read(file, "chars.txt");
    std::string bytes;
    // Characters come through untouched, CR and LF included. The end is reported in front of the
    // Control-Z, so neither it nor the c behind it is returned.
    while (!text_eof(file))
        bytes += text_read_char(file);
    EXPECT_EQ(bytes, "a\r\nb");
}

TEST_F(TextFileTest, WritesLinesWithCrLf)
{
    TextFile file;
    text_create(file, "out.txt");
    text_write(file, "part ");
    text_write_line(file, "one");
    // Without a text only the CR LF is written, which gives the empty line in the result.
    text_write_line(file);
    text_write(file, "tail");
    text_close(file);
    EXPECT_EQ(read_file("out.txt"), "part one\r\n\r\ntail");
}

TEST_F(TextFileTest, CompleteLinesReachTheFileBeforeClose)
{
    TextFile file;
    text_create(file, "shared.txt");
    text_write_line(file, "first");
    // A part without its line end is held back until the line is complete or the file is closed,
    // so another reader of the file meets whole lines only.
    text_write(file, "half");
    EXPECT_EQ(read_file("shared.txt"), "first\r\n");
    text_close(file);
    EXPECT_EQ(read_file("shared.txt"), "first\r\nhalf");
}

TEST_F(TextFileTest, CreateReplacesAnyFile)
{
    // The old text is longer than the new one, so any part of it left over would show behind
    // "new".
    write_file("old.txt", "old contents\r\n");
    TextFile file;
    text_create(file, "old.txt");
    text_write_line(file, "new");
    text_close(file);
    EXPECT_EQ(read_file("old.txt"), "new\r\n");
}

// The bytes of the file before and after the line "added" is appended to it.
struct AppendCase {
    const char* situation;
    std::string before;
    std::string after;
};

void PrintTo(const AppendCase& append_case, std::ostream* out)
{
    *out << append_case.situation;
}

class AppendRules : public testing::TestWithParam<AppendCase> {
protected:
    TemporaryDirectory directory;
};

TEST_P(AppendRules, AppendsBehindTheData)
{
    write_file("wall.txt", GetParam().before);
    TextFile file;
    text_open_append(file, "wall.txt");
    text_write_line(file, "added");
    text_close(file);
    EXPECT_EQ(read_file("wall.txt"), GetParam().after);
}

// The mark is looked for in the last 128 bytes only. With 127 x the file has 129 bytes, the search
// starts at offset 1, finds the mark there and cuts the file to "a". With 128 x it starts at
// offset 2, misses the mark, and the line goes behind all the data. Of several marks in reach the
// first one counts.
INSTANTIATE_TEST_SUITE_P(
    TextFile, AppendRules,
    testing::Values(
        AppendCase{"PlainEnd", "old\r\n", "old\r\nadded\r\n"},
        AppendCase{"EmptyFile", "", "added\r\n"},
        AppendCase{"ControlZAtEnd", "old\r\n\x1A", "old\r\nadded\r\n"},
        AppendCase{"FirstOfSeveralControlZ", "old\r\n\x1Ajunk\x1A", "old\r\nadded\r\n"},
        AppendCase{"ControlZFirstOfLast128Bytes", "a\x1A" + std::string(127, 'x'),
                   "a" "added\r\n"},
        AppendCase{"ControlZJustBeforeLast128Bytes", "a\x1A" + std::string(128, 'x'),
                   "a\x1A" + std::string(128, 'x') + "added\r\n"}),
    [](const testing::TestParamInfo<AppendCase>& info) { return info.param.situation; });

// Every byte a reader gets up to the end of the file.
std::string read_rest(TextFile& file)
{
    std::string bytes;
    while (!text_eof(file))
        bytes += text_read_char(file);
    return bytes;
}

// A node shows the wall while another appends to it: the reader, opened
// before, reads the wall as it was, whatever end mark the appender cut. The
// wall is longer than a read block, so the reader is in its first block when
// the line is appended and reads the rest afterwards.
TEST_P(AppendRules, AReaderOpenedBeforeAnAppendReadsTheFileAsItWas)
{
    std::string earlier_lines;
    // Each line has 29 bytes, so the loop stops at 3449 lines or 100021 bytes, well beyond one
    // block of 65536.
    while (earlier_lines.size() < 100000)
        earlier_lines += "an earlier line of the wall\r\n";
    write_file("wall.txt", earlier_lines + GetParam().before);
    // The expected text is read with the same functions before anything is appended, so a
    // Control-Z in the case's data ends it just as it will end the later reader's text.
    TextFile before_any_append;
    text_open_read(before_any_append, "wall.txt");
    const std::string as_it_was = read_rest(before_any_append);
    text_close(before_any_append);

    TextFile reader;
    text_open_read(reader, "wall.txt");
    std::string shown;
    // A thousand characters leave the reader inside its first block. What lies beyond that block
    // is still to be fetched when the appender cuts the mark and writes.
    for (int i = 0; i < 1000; ++i)
        shown += text_read_char(reader);
    TextFile appender;
    text_open_append(appender, "wall.txt");
    text_write_line(appender, "appended while shown");
    text_close(appender);
    shown += read_rest(reader);
    text_close(reader);
    EXPECT_EQ(shown.size(), as_it_was.size());
    // Comparing inside EXPECT_TRUE keeps two texts of 100000 characters out of the output when
    // they differ.
    EXPECT_TRUE(shown == as_it_was) << "the reader saw the file change";
}

// A CR at the end of one read block and its LF at the start of the next are
// one line end; a line longer than a block is cut to 255 characters.
TEST_F(TextFileTest, LinesAcrossReadBlocks)
{
    constexpr std::size_t BLOCK = 65536;
    // The 65535 x put the CR on the last byte of the first block and its LF on the first byte of
    // the second. The y start at offset 65543 and run across the next block border at 131072.
    write_file("long.txt", std::string(BLOCK - 1, 'x') + "\r\nnext\r\n" + std::string(BLOCK, 'y') + "z\r\n");
    TextFile file;
    text_open_read(file, "long.txt");
    EXPECT_EQ(text_read_line(file), std::string(255, 'x'));
    // Had the reader forgotten the CR at the block's end, the LF would count as a line end of its
    // own and an empty line would come first here.
    EXPECT_EQ(text_read_line(file), "next");
    EXPECT_EQ(text_read_line(file), std::string(255, 'y'));
    EXPECT_TRUE(text_eof(file));
}

TEST_F(TextFileTest, AppendNeedsAnExistingFile)
{
    TextFile file;
    // The form with try returns the number and the plain form raises it. Neither may create the
    // file, which the last check covers.
    EXPECT_EQ(text_try_open_append(file, "missing.txt"), 2);
    EXPECT_EQ(runtime_error_of([&] { text_open_append(file, "missing.txt"); }), 2);
    EXPECT_FALSE(std::filesystem::exists("missing.txt"));
}

TEST_F(TextFileTest, MisuseIsARuntimeError)
{
    write_file("present.txt", "x\r\n");
    // The number follows from the operation, not from the file's state: reading gives 104 and
    // writing 105, both for a closed file and for one open the other way. Only closing an unopened
    // file gives 103.
    TextFile never_opened;
    EXPECT_EQ(runtime_error_of([&] { text_read_line(never_opened); }), 104);
    EXPECT_EQ(runtime_error_of([&] { text_read_char(never_opened); }), 104);
    EXPECT_EQ(runtime_error_of([&] { text_eof(never_opened); }), 104);
    EXPECT_EQ(runtime_error_of([&] { text_write(never_opened, "x"); }), 105);
    EXPECT_EQ(runtime_error_of([&] { text_write_line(never_opened, "x"); }), 105);
    EXPECT_EQ(runtime_error_of([&] { text_close(never_opened); }), 103);

    TextFile reading;
    text_open_read(reading, "present.txt");
    EXPECT_EQ(runtime_error_of([&] { text_write_line(reading, "x"); }), 105);
    TextFile writing;
    text_create(writing, "new.txt");
    EXPECT_EQ(runtime_error_of([&] { text_read_line(writing); }), 104);
}

enum class OpenKind { READ, APPEND, CREATE, RECORD };

// A way of opening, the DOS name to open, and the error number it must return.
struct OpenFailureCase {
    OpenKind kind;
    const char* name;
    int number;
};

// A missing file is 2, a missing directory on the way to it 3.
constexpr OpenFailureCase OPEN_FAILURE_CASES[] = {
    {OpenKind::READ, "missing.txt", 2},
    {OpenKind::APPEND, "missing.txt", 2},
    {OpenKind::READ, "adir\\missing.txt", 2},
    {OpenKind::RECORD, "adir\\PCBOARD.SYS", 2},
    {OpenKind::READ, "nodir\\file.txt", 3},
    {OpenKind::APPEND, "nodir\\file.txt", 3},
    {OpenKind::CREATE, "nodir\\file.txt", 3},
    {OpenKind::CREATE, "adir\\nodir\\deeper\\file.txt", 3},
    {OpenKind::RECORD, "nodir\\PCBOARD.SYS", 3},
    {OpenKind::READ, "plain.txt\\file.txt", 3},
    {OpenKind::CREATE, "plain.txt\\file.txt", 3},
    {OpenKind::READ, "adir", 5},
    {OpenKind::APPEND, "adir", 5},
};

// The open of the kind; 0 or the DOS error number.
int try_open(OpenKind kind, const char* name)
{
    TextFile file;
    RecordFile record;
    switch (kind) {
    case OpenKind::READ:
        return text_try_open_read(file, name);
    case OpenKind::APPEND:
        return text_try_open_append(file, name);
    case OpenKind::CREATE:
        return text_try_create(file, name);
    case OpenKind::RECORD:
        return record_try_open_read(record, name);
    }
    // Reached only for a value outside the enumeration. No case expects -1, so it would fail the
    // comparison.
    return -1;
}

TEST_F(TextFileTest, OpenFailuresGiveDosNumbers)
{
    // The cases rely on adir and plain.txt being there and on nodir being absent. A plain file in
    // the middle of a path counts as a missing directory and gives 3, not 2.
    std::filesystem::create_directory("adir");
    write_file("plain.txt", "");
    for (const OpenFailureCase& entry : OPEN_FAILURE_CASES) {
        EXPECT_EQ(try_open(entry.kind, entry.name), entry.number) << entry.name;
    }
    TextFile file;
    EXPECT_EQ(text_try_open_read(file, "nodir\\file.txt"), 3);
    // After a failed open the variable is closed, not half open, and can be used for another open
    // at once.
    EXPECT_EQ(file.mode, TextFile::Mode::CLOSED);
    EXPECT_EQ(runtime_error_of([&] { text_open_read(file, "missing.txt"); }), 2);
    EXPECT_EQ(runtime_error_of([&] { text_create(file, "nodir\\file.txt"); }), 3);
}

// Each failing call has the address of its own place in the program.
TEST_F(TextFileTest, EachCallerHasItsOwnErrorAddress)
{
    // The error's address is the only result wanted here. The number is not looked at, as two
    // failures with the same number must still differ in their addresses.
    auto address_of_failure = [](const std::function<void()>& operation) {
        try {
            operation();
        } catch (const RuntimeError& error) {
            return error.address();
        }
        return ErrorAddress{};
    };
    TextFile file;
    // The first two calls are the same but for their line, and that alone must tell them apart.
    // Since the opens fail, the file stays closed and the read and the close below fail as well.
    ErrorAddress first = address_of_failure([&] { text_open_read(file, "missing.txt"); });
    ErrorAddress second = address_of_failure([&] { text_open_read(file, "missing.txt"); });
    ErrorAddress append = address_of_failure([&] { text_open_append(file, "missing.txt"); });
    ErrorAddress read = address_of_failure([&] { text_read_line(file); });
    ErrorAddress close = address_of_failure([&] { text_close(file); });
    std::vector<std::pair<int, int>> addresses;
    for (ErrorAddress address : {first, second, append, read, close}) {
        EXPECT_TRUE(address.is_set());
        addresses.emplace_back(address.segment, address.offset);
    }
    // Equal addresses become neighbours only through the sort, and adjacent_find looks at
    // neighbours only.
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end());
}

// The names in the current directory.
std::vector<std::string> directory_entries()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    // The host lists entries in no fixed order, so they are sorted to be comparable with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// A dialogue still open on the old file never writes into the file created
// after it: the last-line pair holds the later dialogue's lines only.
TEST_F(TextFileTest, CreatedFileIsNeverWrittenByAWriterOfTheOldOne)
{
    TextFile earlier;
    TextFile later;
    text_create(earlier, "last.asc");
    text_write_line(earlier, "a1");
    // The name is found as last.asc without regard to case, and a new file takes its place. The
    // earlier writer keeps the old file, so a2 goes there and not between b1 and b2.
    text_create(later, "LAST.ASC");
    text_write_line(later, "b1");
    text_write_line(earlier, "a2");
    text_write_line(later, "b2");
    // Closing the earlier writer first also shows that its close does not put the old file back.
    text_close(earlier);
    text_close(later);
    EXPECT_EQ(read_file("last.asc"), "b1\r\nb2\r\n");
    EXPECT_EQ(directory_entries(), std::vector<std::string>{"last.asc"});
}

TEST_F(TextFileTest, CreatedFileKeepsPermissionsAndFollowsALink)
{
    write_file("target.txt", "old\r\n");
    std::filesystem::permissions("target.txt", std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_write);
    // The new file has to take the place of the target and not of the link. Otherwise link.txt
    // would become a plain file and target.txt would keep its old line.
    std::filesystem::create_symlink("target.txt", "link.txt");
    TextFile file;
    text_create(file, "link.txt");
    text_write_line(file, "new");
    text_close(file);
    EXPECT_TRUE(std::filesystem::is_symlink("link.txt"));
    EXPECT_EQ(read_file("target.txt"), "new\r\n");
    EXPECT_EQ(std::filesystem::status("target.txt").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Whether the file is closed, and what must stand under the old name once the variable is gone.
struct ReplacingCase {
    const char* name;
    bool closed;
    const char* contents_after;
};

// Written beside the old file and moved into place at close only: a run that
// ends before the close leaves the old file whole and nothing beside it.
TEST_F(TextFileTest, FileCreatedReplacingTakesThePlaceOfTheOldOneAtClose)
{
    const ReplacingCase cases[] = {
        {"closed", true, "NEW LINE\r\n"},
        {"left open", false, "OLD LINE\r\n"},
    };
    for (const ReplacingCase& entry : cases) {
        write_file("rux2.ctl", "OLD LINE\r\n");
        {
            // The variable lives only inside this block, so in the second case it is destroyed
            // while still open, which must throw the new contents away.
            TextFile file;
            text_create_replacing(file, "RUX2.CTL");
            text_write(file, "NEW ");
            text_write_line(file, "LINE");
            // A complete line has been written by now, yet the old contents still stand. A file
            // from text_create would already show the new line at this point.
            EXPECT_EQ(read_file("rux2.ctl"), "OLD LINE\r\n") << entry.name;
            if (entry.closed)
                text_close(file);
        }
        EXPECT_EQ(read_file("rux2.ctl"), entry.contents_after) << entry.name;
        // A single entry shows that the copy written beside the old file is gone in both cases,
        // moved into place or removed.
        EXPECT_EQ(directory_entries(), std::vector<std::string>{"rux2.ctl"}) << entry.name;
    }
    TextFile file;
    // With no old file to replace, the name appears only at the close, here as an empty file since
    // nothing was written.
    text_create_replacing(file, "new.ctl");
    EXPECT_FALSE(std::filesystem::exists("new.ctl"));
    text_close(file);
    EXPECT_EQ(read_file("new.ctl"), "");
}

// The file size limit of the process stands in for a full disk: a line that
// does not fit is taken back whole, and the next one that fits ends whole.
TEST_F(TextFileTest, LineTheDiskCannotTakeIsTakenBackWhole)
{
    constexpr rlim_t LIMIT = 64;
    // The wall takes 59 of the 64 bytes and leaves room for 5. The long line needs 24 with its CR
    // LF and fails, while "ab" needs 4 and fits, for 63 bytes in all.
    const std::string wall(LIMIT - 5, 'w');
    write_file("wall.ans", wall);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit sends SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error that the file code can report.
    auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // soft limit again afterwards.
    limited.rlim_cur = LIMIT;
    setrlimit(RLIMIT_FSIZE, &limited);
    TextFile file;
    text_open_append(file, "wall.ans");
    int number = runtime_error_of([&] { text_write_line(file, "a line too long to fit"); });
    // Kept for later: the limit holds for every file this process writes, so the checks and their
    // messages wait until the limit and the handler are restored.
    std::string after_failure = read_file("wall.ans");
    // The same open file goes on after the failure. Bytes left over from the failed line, in the
    // file or in the buffer, would show in front of "ab".
    text_write_line(file, "ab");
    text_close(file);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_EQ(number, 101);
    EXPECT_EQ(after_failure, wall);
    EXPECT_EQ(read_file("wall.ans"), wall + "ab\r\n");
}

TEST_F(TextFileTest, WriteToAFullDiskIsDiskWriteError)
{
    TextFile file;
    // The result is not needed because the mode is checked next. Were the file not open for
    // writing, the write below would give 105 instead of 101.
    text_try_create(file, "/dev/full");
    ASSERT_EQ(file.mode, TextFile::Mode::OUTPUT);
    EXPECT_EQ(runtime_error_of([&] { text_write_line(file, "lost"); }), 101);
    // The close must not raise again, so the line that failed is not held back for another try.
    text_close(file);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));  // emptied in place, not replaced
}

TEST(RecordFile, ReadsRecordsAndAShortRestIsError100)
{
    TemporaryDirectory directory;
    // One whole record of 128 bytes and a rest of 20, so the second read starts inside the file
    // but cannot be filled.
    write_file("PCBOARD.SYS", std::string(128, 'r') + std::string(20, 's'));
    RecordFile file;
    ASSERT_EQ(record_try_open_read(file, "pcboard.sys"), 0);
    std::uint8_t record[128];
    record_read(file, record, sizeof record);
    EXPECT_EQ(record[0], 'r');
    EXPECT_EQ(record[127], 'r');
    EXPECT_EQ(runtime_error_of([&] { record_read(file, record, sizeof record); }), 100);
    record_close(file);
    EXPECT_EQ(record_try_open_read(file, "missing.sys"), 2);
    // The failed open leaves the file closed, and a record read on a closed file gives 103, where
    // the text functions give 104.
    EXPECT_EQ(runtime_error_of([&] { record_read(file, record, sizeof record); }), 103);
}

}  // namespace
