// Flow files, outbound names and busy flags.
//
// Deliberate: the listed files are found by the flow file's lines, not by
// scanning directories, since a tosser may keep a point's packets anywhere.
// The busy flag holds the taking process's id, as mailers write it; one
// whose process is gone (a killed import) is stale and taken over, so that
// an import stopped part way can always be run again.
#include "ftn/flow_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "ftn/ftn_text.h"

namespace {

struct PrefixCharacter {
    char character;
    FlowPrefix prefix;
};

constexpr std::array<PrefixCharacter, 3> FLOW_PREFIXES = {{
    {'^', FlowPrefix::DELETE},
    {'#', FlowPrefix::TRUNCATE},
    {'~', FlowPrefix::DONE},
}};

// The flavour letters in the order they are taken.
constexpr std::string_view FLAVOURS = "icdfh";
constexpr char NETMAIL_NORMAL_FLAVOUR = 'o';

// The text in lower case (ASCII letters only).
std::string lower_ascii(std::string_view text)
{
    std::string lower(text);
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return lower;
}

// The path of the entry of the directory whose name equals the name without
// regard to case, or empty.
std::string find_without_case(const std::filesystem::path& directory, const std::string& name)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (lower_ascii(entry.path().filename().string()) == lower_ascii(name)) {
            return entry.path().string();
        }
    }
    return {};
}

// The process id a busy flag holds, or 0.
pid_t busy_flag_process(const std::string& flag)
{
    std::ifstream file(flag);
    long process = 0;
    file >> process;
    return file ? static_cast<pid_t>(process) : 0;
}

// Creates the flag with the process id in it; false when it exists. The id
// is written to a name of this process's own first and linked into place,
// so a kill at any moment never leaves an empty flag that no one can judge.
bool create_busy_flag(const std::string& flag)
{
    const std::string process = std::to_string(::getpid());
    const std::string written_flag = flag + "." + process;
    const int descriptor = ::open(written_flag.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return false;
    }
    const std::string line = process + "\n";
    const bool written = ::write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(descriptor);
    const bool linked = written && ::link(written_flag.c_str(), flag.c_str()) == 0;
    ::unlink(written_flag.c_str());
    return linked;
}

}  // namespace

// One line per path, its prefix taken off.
std::vector<FlowLine> read_flow_lines(std::string_view text)
{
    std::vector<FlowLine> lines;
    while (!text.empty()) {
        std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.find_first_not_of(' ') == std::string_view::npos) {
            continue;
        }
        FlowLine flow_line;
        const auto prefix = std::ranges::find(FLOW_PREFIXES, line.front(), &PrefixCharacter::character);
        if (prefix != FLOW_PREFIXES.end()) {
            flow_line.prefix = prefix->prefix;
            line.remove_prefix(1);
        }
        flow_line.path = line;
        lines.push_back(std::move(flow_line));
    }
    return lines;
}

// The lines again, with their prefixes.
std::string flow_file_text(const std::vector<FlowLine>& lines)
{
    std::string text;
    for (const FlowLine& line : lines) {
        const auto prefix = std::ranges::find(FLOW_PREFIXES, line.prefix, &PrefixCharacter::prefix);
        if (prefix != FLOW_PREFIXES.end()) {
            text += prefix->character;
        }
        text += line.path + "\n";
    }
    return text;
}

// The base name of the address's files, its point directory as found.
std::string outbound_base(const std::string& outbound, const FtnAddress& address)
{
    const std::string node = hex_text(address.net, 4) + hex_text(address.node, 4);
    if (address.point == 0) {
        return outbound + "/" + node;
    }
    std::string directory = find_without_case(outbound, node + ".pnt");
    if (directory.empty()) {
        directory = outbound + "/" + node + ".pnt";
    }
    return directory + "/" + hex_text(address.point, 8);
}

// The flow files and netmail packets of the base, in flavour order.
OutboundFiles outbound_files(const std::string& base)
{
    const std::filesystem::path base_path(base);
    const std::filesystem::path directory_found = base_path.parent_path();
    OutboundFiles files;
    const std::string stem = base_path.filename().string();
    for (char flavour : FLAVOURS) {
        const char netmail = flavour == 'f' ? NETMAIL_NORMAL_FLAVOUR : flavour;
        if (std::string flow = find_without_case(directory_found, stem + "." + flavour + "lo"); !flow.empty()) {
            files.flow_files.push_back(flow);
        }
        if (std::string packet = find_without_case(directory_found, stem + "." + netmail + "ut"); !packet.empty()) {
            files.packets.push_back(packet);
        }
    }
    return files;
}

// Creates the busy flag, taking over a stale one once.
bool take_busy_flag(const std::string& base)
{
    const std::string flag = base + ".bsy";
    std::error_code error;
    if (std::filesystem::exists(base + ".csy", error)) {
        return false;
    }
    if (create_busy_flag(flag)) {
        return true;
    }
    const pid_t holder = busy_flag_process(flag);
    if (holder <= 0 || ::kill(holder, 0) == 0 || errno != ESRCH) {
        return false;
    }
    std::filesystem::remove(flag, error);
    return create_busy_flag(flag);
}

// Removes the busy flag.
void drop_busy_flag(const std::string& base)
{
    std::error_code error;
    std::filesystem::remove(base + ".bsy", error);
}
