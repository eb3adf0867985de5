// The MSGID memory: a file of one MSGID a line, only appended to while an
// import runs, and cut back to the newest MSGID_MEMORY_SIZE when it has
// grown to twice that.
#include "ftn/msgid_memory.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "ftn/ftn_text.h"
#include "ftn/locked_file.h"

namespace {

// The file replaced by the lines, written beside it and moved into place so
// that a kill leaves the old file or the new one.
void write_kept_lines(const std::string& path, const std::vector<std::string>& lines)
{
    const std::string replacement = path + ".new";
    {
        std::ofstream file(replacement, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) {
            file << line << '\n';
        }
        if (!file.flush()) {
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(replacement, path, error);
}

}  // namespace

// Reads the file, cutting it back when it has grown too long.
MsgidMemory load_msgid_memory(const std::string& path)
{
    MsgidMemory memory{path, {}};
    const std::string text = LockedFile(path).read_all();
    std::vector<std::string> lines;
    for (std::string_view line : whole_lines(text)) {
        lines.emplace_back(line);
    }
    if (lines.size() >= 2 * MSGID_MEMORY_SIZE) {
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(MSGID_MEMORY_SIZE));
        write_kept_lines(path, lines);
    }
    memory.known.insert(lines.begin(), lines.end());
    return memory;
}

bool is_remembered(const MsgidMemory& memory, const std::string& msgid)
{
    return memory.known.contains(msgid);
}

// More lines in the file.
std::string remember_msgids(MsgidMemory& memory, const std::vector<std::string>& msgids)
{
    std::string lines;
    for (const std::string& msgid : msgids) {
        memory.known.insert(msgid);
        lines += msgid + "\n";
    }
    LockedFile file(memory.path);
    if (file.is_open()) {
        file.append(lines);
    }
    return file.failure();
}
