// The memory file store answers as the host file system does: each scenario
// runs the DOS file services (text and record files, names, search, the wall
// lock and rewrites) once on real files and once in memory, and the two
// transcripts (results, error numbers, files afterwards) must be equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dos/dos_file.h"
#include "platform/dos/file_lock.h"
#include "platform/dos/file_replacement.h"
#include "platform/dos/file_store.h"
#include "platform/process/process.h"
#include "tests/support/temp_directory.h"

namespace {

using Transcript = std::vector<std::string>;

// A file a scenario starts with, by host path relative to the current
// directory.
struct StartFile {
    // Written in exactly this case on either store, so a scenario can ask for it in another case
    // and test the lookup.
    std::string path;
    std::string contents;
};

struct StoreScenario {
    const char* name;
    std::vector<StartFile> files;
    // Called once for each store, so it must add only what does not depend on the store, such as
    // results, error numbers and lines.
    std::function<void(Transcript&)> run;
    std::vector<std::string> files_after;  // read back when the run is over
};

// GoogleTest finds this by the argument's type and then prints the scenario's name instead of the
// bytes of the object.
void PrintTo(const StoreScenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

// The number of the run-time error that action raises, 0 when none.
int error_of(const std::function<void()>& action)
{
    // Only run-time errors become numbers. Another exception passes through and fails the test.
    try {
        action();
    } catch (const RuntimeError& error) {
        return error.number();
    }
    return 0;
}

// Every line of a file until its end, or the open's error number.
std::string all_lines(std::string_view name)
{
    TextFile file;
    if (int error = text_try_open_read(file, name); error != 0)
        return "error " + std::to_string(error);
    // The brackets keep empty lines and line breaks apart in the transcript: "one", CR LF, "two",
    // CR, "three" gives [one][two][three].
    std::string lines;
    while (!text_eof(file))
        lines += "[" + text_read_line(file) + "]";
    return lines;
}

// Appends a line; the error number of any step.
int append_line(std::string_view name, std::string_view line)
{
    // The first step that raises ends the action, so a failed open returns its number and nothing
    // is written.
    return error_of([&] {
        TextFile file;
        text_open_append(file, name);
        text_write_line(file, line);
        text_close(file);
    });
}

// A file's bytes as the store now holds them; "missing" when it has none.
std::string stored(const std::string& path)
{
    // Both branches must give the same word for a file that is not there, or the transcripts would
    // differ for a reason outside the store. On the host a directory counts as missing too.
    if (file_store_kind() == FileStoreKind::MEMORY)
        return memory_store_read(path).value_or("missing");
    return std::filesystem::is_regular_file(path) ? read_file(path) : "missing";
}

// No scenario states the right answer. The host's transcript is the expected one, so a mistake
// made alike by both stores passes here and has to be caught by tests with fixed values.
const StoreScenario SCENARIOS[] = {
    {"ReadLinesFoundWithoutCase",
     {{"walls/grafitti.asc", "one\r\ntwo\rthree\nfour\x1Anever"}},
     [](Transcript& out) { out.push_back(all_lines("WALLS\\GRAFITTI.ASC")); },
     {}},
    {"CreateWriteAndAppendBehindControlZ",
     {{"log.txt", "old\r\n\x1Ajunk"}},
     [](Transcript& out) {
         // The append cuts the file at the Control-Z, so log.txt should end as "old" and "added"
         // with the junk gone.
         out.push_back(std::to_string(append_line("LOG.TXT", "added")));
         TextFile file;
         text_create(file, "NEW.TXT");
         text_write(file, "part ");
         text_write_line(file, "line");
         text_write(file, "tail");
         text_close(file);
         out.push_back(all_lines("new.txt"));
     },
     {"log.txt", "NEW.TXT"}},
    {"CreateReplacesAFileLeavingNothingBeside",
     {{"walls/wall.asc", "old line\r\n"}},
     [](Transcript& out) {
         TextFile file;
         text_create(file, "WALLS\\WALL.ASC");
         text_write_line(file, "new line");
         text_close(file);
         // This file is left open on purpose. The listing below counts what each store shows
         // during the replacement, and the file is dropped unclosed when the lambda returns, so
         // "dropped" must not reach wall.asc.
         text_create_replacing(file, "WALLS\\WALL.ASC");
         text_write_line(file, "dropped");
         std::vector<std::string> names = file_store_list("walls").value_or(std::vector<std::string>{});
         out.push_back(std::to_string(names.size()));
         out.push_back(all_lines("walls/wall.asc"));
     },
     {"walls/wall.asc"}},
    {"AppenderFollowsARewriteUnderTheLock",
     {{"wall.asc", "first\r\n"}},
     [](Transcript& out) {
         // Opened before the rewrite, the appender still holds the old file after the commit has
         // put another in its place.
         TextFile appender;
         text_open_append(appender, "WALL.ASC");
         ReplacementFile rewrite;
         out.push_back(std::to_string(replacement_try_open(rewrite, "WALL.ASC")));
         out.push_back(std::to_string(replacement_try_write(rewrite, "rewritten\r\n")));
         out.push_back(std::to_string(replacement_try_commit(rewrite)));
         // The lock comes first and the check for a replacement second, so no rewriter that keeps
         // to the lock can swap the file between the check and the write. The file then ends as
         // "rewritten" and "appended".
         FileLock lock;
         out.push_back(std::to_string(file_lock_try(lock, "WALL.ASC")));
         out.push_back(std::to_string(text_try_follow_replacement(appender)));
         text_write_line(appender, "appended");
         text_close(appender);
     },
     {"wall.asc"}},
    {"OpenErrors",
     {{"plain.txt", "x"}, {"adir/inside.txt", ""}},
     [](Transcript& out) {
         TextFile file;
         // On the host these give 2, 3, 3 and 5: no file, no directory, a plain file used as a
         // directory, and a directory opened as a file.
         for (std::string_view name : {"missing.txt", "nodir\\file.txt", "plain.txt\\file.txt", "adir"})
             out.push_back(std::string(name) + " " + std::to_string(text_try_open_read(file, name)));
         // The file is listed among those read afterwards, which shows that a failed append did
         // not create it.
         out.push_back("append missing " + std::to_string(append_line("missing.txt", "x")));
         out.push_back("append dir " + std::to_string(append_line("adir", "x")));
         out.push_back("create in missing dir " + std::to_string(text_try_create(file, "nodir\\new.txt")));
     },
     {"missing.txt"}},
    {"RecordReadsAndAShortRest",
     {{"PCBOARD.SYS", std::string(128, 'r') + "short"}},
     [](Transcript& out) {
         RecordFile file;
         out.push_back(std::to_string(record_try_open_read(file, "pcboard.sys")));
         std::uint8_t record[128];
         // The file has 133 bytes, so the first read takes a whole record and the next finds only
         // the five bytes of "short".
         out.push_back(std::to_string(error_of([&] { record_read(file, record, sizeof record); })));
         out.push_back(std::to_string(error_of([&] { record_read(file, record, sizeof record); })));
         out.push_back(std::to_string(record_try_open_read(file, "missing.sys")));
     },
     {}},
    {"SearchesAndListings",
     {{"ruxslab.dat", ""}, {".hidden", ""}, {"node1/door.sys", ""}},
     [](Transcript& out) {
         // Each name adds two digits, one for the full mask and one for mask 0. A hidden file
         // found only with the full mask reads ".HIDDEN 10".
         for (std::string_view name : {"RUXSLAB.DAT", "*.DAT", "NODE1\\*.*", "NODE1", "EMPTY\\*.*", ".HIDDEN"})
             out.push_back(std::string(name) + " " +
                           std::to_string(dos_find_first(name, DOS_ATTRIBUTE_ANY)) +
                           std::to_string(dos_find_first(name, 0)));
         for (std::string directory : {".", "node1", "./node1/", "missing"}) {
             std::vector<std::string> names = file_store_list(directory).value_or(std::vector<std::string>{"none"});
             // The order of a listing is not part of the comparison, as a host directory gives its
             // entries in no fixed order.
             std::sort(names.begin(), names.end());
             out.push_back(testing::PrintToString(names));
         }
     },
     {}},
};

class FileStores : public testing::TestWithParam<StoreScenario> {
protected:
    // The scenario on the chosen store: its transcript and the files after it.
    Transcript run_on(FileStoreKind kind)
    {
        // Choosing the memory store also empties it, so each memory run starts with nothing but
        // its own files.
        set_file_store(kind);
        for (const StartFile& file : GetParam().files) {
            if (kind == FileStoreKind::MEMORY) {
                memory_store_write(file.path, file.contents);
            } else {
                // On the host the parent directories must exist before the file is written. A
                // plain name like wall.asc has an empty parent, and there is nothing to create.
                std::filesystem::path parent = std::filesystem::path(file.path).parent_path();
                if (!parent.empty())
                    std::filesystem::create_directories(parent);
                write_file(file.path, file.contents);
            }
        }
        Transcript transcript;
        GetParam().run(transcript);
        for (const std::string& path : GetParam().files_after)
            transcript.push_back(path + ": " + stored(path));
        // The choice of store holds for the whole process, so the host is put back for later
        // tests. This must follow the calls of stored, which asks for the current kind.
        set_file_store(FileStoreKind::HOST);
        return transcript;
    }

    TemporaryDirectory directory;
};

TEST_P(FileStores, MemoryAnswersAsTheHostDoes)
{
    // Both runs share one directory, and the host's files are still there during the memory run.
    // Names the memory store lacks must not be found through them.
    Transcript on_host = run_on(FileStoreKind::HOST);
    EXPECT_EQ(run_on(FileStoreKind::MEMORY), on_host);
}

INSTANTIATE_TEST_SUITE_P(DosFiles, FileStores, testing::ValuesIn(SCENARIOS),
                         [](const testing::TestParamInfo<StoreScenario>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and each must be unique.
                             return std::string(info.param.name);
                         });

TEST(MemoryFileStore, TouchesNoDisk)
{
    TemporaryDirectory directory;
    set_file_store(FileStoreKind::MEMORY);
    TextFile file;
    text_create(file, "WALL.ANS");
    text_write_line(file, "in memory");
    text_close(file);
    EXPECT_EQ(memory_store_read("WALL.ANS"), "in memory\r\n");
    set_file_store(FileStoreKind::MEMORY);
    EXPECT_EQ(memory_store_read("WALL.ANS"), std::nullopt);  // chosen again: empty
    set_file_store(FileStoreKind::HOST);
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

}  // namespace
