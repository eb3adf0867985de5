// The import.
//
// Deliberate: the outbound is read as a mailer reads it (busy flag first,
// then the flow files' lines, their prefixes acted on only after a file's
// lines are in the walls), so the tosser and binkd can share it with the
// import. A message is skipped when it is the wall's own (its MSGID or
// origin address is FTNADDRESS) or its MSGID is remembered; a packet's
// password must match FTNPASSWORD when one is set, since the tosser writes
// it into packets for the wall. Imported text is longer than a door line
// only rarely; it is cut into further lines, each keeping its colour. Every
// line starts with its colour, light grey when the message gives none. The
// author and board, when asked for, follow a message's last line only: the
// other walls show a message's lines as one.
#include "ftn/ftn_import.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "ftn/bundle.h"
#include "ftn/echomail_text.h"
#include "ftn/flow_files.h"
#include "ftn/ftn_text.h"
#include "ftn/ibol_message.h"
#include "ftn/msgid_memory.h"
#include "ftn/packet_reader.h"
#include "ftn/pipe_codes.h"
#include "platform/process/sysop_message.h"
#include "wall/colour_code_table.h"

namespace {

constexpr std::size_t DOOR_LINE_LIMIT = 255;
constexpr std::size_t MESSAGE_LINE_LIMIT = 20;  // wall lines from one message; the writers in use send 10
constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;
constexpr char ESCAPE = '\x1b';
constexpr std::string_view UNCOLOURED_LINE_CODE = "`7";  // light grey, as every IBOL wall shows such a line
constexpr std::string_view BYLINE_CODE = "`8";           // dark grey: the author and board stay in the background

// What became of one file of the outbound.
enum class FileResult { READ, BAD, NOT_HANDLED };

// One run of the import: its settings, files and memory.
struct ImportRun {
    const FtnSettings& settings;
    ImportWallFiles walls;
    const FtnStateFiles& state;
    MsgidMemory memory;
    bool everything_read = true;
    bool stopped = false;  // the walls or the memory cannot be written: the file is left in place
};

// A door line as the door writes it into the ANSI wall.
std::string ansi_wall_line(std::string_view coded_line)
{
    std::string line;
    std::string_view rest = walk_colour_codes(
        coded_line, [&line](std::string_view piece) { line += piece; },
        [&line](const ColourCode& code) { line += ESCAPE + std::string(code.file_sequence); });
    return line + std::string(rest);
}

// The door line with the light grey code in front unless it begins with a
// code: a wall line must not take the colour the line before it left.
std::string with_leading_colour(std::string_view coded_line)
{
    const bool coloured =
        coded_line.size() > 1 && coded_line[0] == COLOUR_CODE_MARK && find_colour_code(coded_line[1]) != nullptr;
    return coloured ? std::string(coded_line) : std::string(UNCOLOURED_LINE_CODE) + std::string(coded_line);
}

// A stand-in MSGID for a message that has none, from what its sender wrote:
// the author, the source and the Oneliner lines. Nothing a tosser adds or
// rewrites on the way (SEEN-BY, PATH, kludges, the packed header) goes in,
// so the message has the same one by every route.
std::string contents_msgid(const IbolMessage& message)
{
    std::uint64_t hash = FNV_OFFSET;
    const auto add = [&hash](std::string_view field) {
        for (char character : field) {
            hash = (hash ^ static_cast<unsigned char>(character)) * FNV_PRIME;
        }
        hash = (hash ^ static_cast<unsigned char>('\r')) * FNV_PRIME;
    };
    add(message.author);
    add(message.source);
    for (const std::string& oneliner : message.oneliners) {
        add(oneliner);
    }
    std::ostringstream text;
    text << "no-msgid " << std::hex << hash;
    return text.str();
}

// A name from a body line: no codes, no control characters, no blanks at
// either end.
std::string plain_name(std::string_view text)
{
    return std::string(trimmed(strip_colour_codes(pipe_text_to_door_line(text))));
}

// The author and board after a message's last wall line (on a line of its
// own when the line has no room for them).
void add_byline(MessageLines& lines, const std::string& sender)
{
    const std::string byline = split_door_line(std::string(BYLINE_CODE) + " - " + sender, DOOR_LINE_LIMIT).front();
    const std::string plain = strip_colour_codes(byline);
    if (lines.ascii.back().size() + plain.size() <= DOOR_LINE_LIMIT) {
        lines.ansi.back() += ansi_wall_line(byline);
        lines.ascii.back() += plain;
    } else {
        lines.ansi.push_back(ansi_wall_line(byline));
        lines.ascii.push_back(plain);
    }
}

// Whether the message was written by the wall itself.
bool is_own_message(const FtnSettings& settings, const IncomingEchomail& echomail)
{
    return echomail.origin_address == settings.address || echomail.msgid_address == settings.address;
}

// The bytes of a file; the failure for the sysop ("reading PATH: REASON"),
// empty when read.
std::string read_whole_file(const std::string& path, std::string& bytes)
{
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return file_failure_text("reading", path, errno != 0 ? errno : EIO);
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    bytes = contents.str();
    return {};
}

// Adds the step's lines to the walls and remembers its MSGIDs; false when
// the walls or the memory could not be written.
bool import_step(ImportRun& run, const ImportStep& step)
{
    if (step.msgids.empty()) {
        return true;
    }
    if (std::string error = append_import_step(run.walls, run.state.journal, step); !error.empty()) {
        tell_sysop(error);
        run.stopped = true;
        return false;
    }
    if (std::string failure = remember_msgids(run.memory, step.msgids); !failure.empty()) {
        tell_sysop(failure);
        run.stopped = true;
        return false;
    }
    remove_journal(run.state.journal);
    return true;
}

// The messages of one packet, the ones not yet known added in one step; the
// error of the packet or of the walls.
std::string import_packet(ImportRun& run, std::string_view bytes)
{
    PacketReading reading = read_packet(bytes);
    if (reading.error.empty() && !run.settings.password.empty() &&
        !equal_without_case(reading.packet.header.password, run.settings.password)) {
        return "packet password does not match FTNPASSWORD";
    }
    ImportStep step;
    std::unordered_set<std::string> in_step;
    for (const PackedMessage& message : reading.packet.messages) {
        std::optional<ImportedMessage> imported = imported_lines(run.settings, message);
        if (!imported || is_remembered(run.memory, imported->lines.msgid) ||
            !in_step.insert(imported->lines.msgid).second) {
            continue;
        }
        if (!imported->notice.empty()) {
            tell_sysop(imported->notice);
        }
        add_to_step(step, imported->lines);
    }
    if (!import_step(run, step)) {
        return "the walls cannot be written";
    }
    return reading.error;
}

// The messages of a packet or a bundle; the first error.
std::string import_contents(ImportRun& run, std::string_view bytes)
{
    if (!is_zip_bundle(bytes)) {
        return import_packet(run, bytes);
    }
    BundleReading bundle = read_zip_bundle(bytes);
    for (const BundledPacket& packet : bundle.packets) {
        if (std::string error = import_packet(run, packet.bytes); !error.empty()) {
            return packet.name + ": " + error;
        }
    }
    return bundle.error;
}

// Whether the bytes are an archive of a kind other than ZIP (ARC, LHA, ARJ,
// RAR), which the import leaves alone.
bool is_other_archive(std::string_view bytes)
{
    return bytes.starts_with("\x1a") || (bytes.size() > 5 && bytes.substr(2, 3) == "-lh") ||
           bytes.starts_with("\x60\xea") || bytes.starts_with("Rar!");
}

// Reads one file of the outbound; a file that cannot be read is renamed
// ".bad" and named.
FileResult import_file(ImportRun& run, const std::string& path)
{
    std::string bytes;
    if (std::string failure = read_whole_file(path, bytes); !failure.empty()) {
        tell_sysop(failure);
        return FileResult::NOT_HANDLED;
    }
    if (is_other_archive(bytes)) {
        tell_sysop(path + ": an archive other than ZIP, left in place");
        return FileResult::NOT_HANDLED;
    }
    if (bytes.empty()) {
        return FileResult::READ;
    }
    const std::string error = import_contents(run, bytes);
    if (run.stopped) {
        return FileResult::NOT_HANDLED;
    }
    if (error.empty()) {
        return FileResult::READ;
    }
    std::error_code rename_error;
    std::filesystem::rename(path, path + ".bad", rename_error);
    tell_sysop(path + ": " + error + (rename_error ? "" : "; kept as .bad"));
    return FileResult::BAD;
}

// What the flow line's prefix asks once its file is read.
void act_on_prefix(const FlowLine& line)
{
    std::error_code error;
    if (line.prefix == FlowPrefix::DELETE) {
        std::filesystem::remove(line.path, error);
    } else if (line.prefix == FlowPrefix::TRUNCATE) {
        std::filesystem::resize_file(line.path, 0, error);
    }
}

// The lines of one flow file; the flow file removed when every line is
// done, else rewritten with the done lines marked "~".
void import_flow_file(ImportRun& run, const std::string& flow_file)
{
    std::string text;
    read_whole_file(flow_file, text);
    std::vector<FlowLine> lines = read_flow_lines(text);
    bool all_done = true;
    for (FlowLine& line : lines) {
        if (line.prefix == FlowPrefix::DONE || run.stopped) {
            all_done = all_done && line.prefix == FlowPrefix::DONE;
            continue;
        }
        std::error_code error;
        if (!std::filesystem::exists(line.path, error)) {
            tell_sysop(line.path + ": listed in " + flow_file + " but missing");
        } else if (FileResult result = import_file(run, line.path); result == FileResult::NOT_HANDLED) {
            all_done = false;
            run.everything_read = false;
            continue;
        } else if (result == FileResult::BAD) {
            run.everything_read = false;
        } else {
            act_on_prefix(line);
        }
        line.prefix = FlowPrefix::DONE;
    }
    std::error_code error;
    if (all_done) {
        std::filesystem::remove(flow_file, error);
        return;
    }
    const std::string temporary = flow_file + ".new";
    std::ofstream(temporary, std::ios::binary) << flow_file_text(lines);
    std::filesystem::rename(temporary, flow_file, error);
}

// Every file of the address while its busy flag is held.
void import_outbound(ImportRun& run, const std::string& base)
{
    const OutboundFiles files = outbound_files(base);
    for (const std::string& packet : files.packets) {
        if (run.stopped) {
            return;
        }
        if (import_file(run, packet) == FileResult::READ) {
            std::error_code error;
            std::filesystem::remove(packet, error);
        } else {
            run.everything_read = false;
        }
    }
    for (const std::string& flow_file : files.flow_files) {
        import_flow_file(run, flow_file);
    }
}

// A journal left by a killed import, finished and its MSGIDs remembered.
bool finish_killed_import(ImportRun& run)
{
    std::string error;
    const std::vector<std::string> msgids = finish_journal(run.walls, run.state.journal, error);
    if (!error.empty()) {
        tell_sysop(error);
        return false;
    }
    if (msgids.empty()) {
        return true;
    }
    if (std::string failure = remember_msgids(run.memory, msgids); !failure.empty()) {
        tell_sysop(failure);
        return false;
    }
    remove_journal(run.state.journal);
    return true;
}

}  // namespace

// The message's lines for the walls and the log.
std::optional<ImportedMessage> imported_lines(const FtnSettings& settings, const PackedMessage& message)
{
    const IncomingEchomail echomail = read_echomail_text(message.text);
    if (echomail.area != settings.area || !is_ibol_recipient(message.to) || is_own_message(settings, echomail)) {
        return std::nullopt;
    }
    const std::optional<IbolMessage> ibol = read_ibol_body(echomail.body_lines);
    if (!ibol) {
        return std::nullopt;
    }
    ImportedMessage imported;
    MessageLines& lines = imported.lines;
    lines.msgid = echomail.msgid.empty() ? contents_msgid(*ibol) : echomail.msgid;
    const std::string sender = plain_name(ibol->author) + " (" + plain_name(ibol->source) + ")";
    std::size_t left_out = 0;
    for (const std::string& oneliner : ibol->oneliners) {
        const std::string coded_line = with_leading_colour(pipe_text_to_door_line(oneliner));
        for (const std::string& piece : split_door_line(coded_line, DOOR_LINE_LIMIT)) {
            const std::string plain = strip_colour_codes(piece);
            if (plain.find_first_not_of(' ') == std::string::npos) {
                continue;
            }
            if (lines.ascii.size() == MESSAGE_LINE_LIMIT) {
                ++left_out;
                continue;
            }
            lines.ansi.push_back(ansi_wall_line(piece));
            lines.ascii.push_back(plain);
            lines.log.push_back(sender + " : " + plain);
        }
    }
    if (lines.ascii.empty()) {
        return std::nullopt;
    }
    if (settings.show_author) {
        add_byline(lines, sender);
    }
    if (left_out != 0) {
        imported.notice = "message " + without_control_characters(lines.msgid) + " from " + sender +
                          ": only the first " + std::to_string(MESSAGE_LINE_LIMIT) + " of its " +
                          std::to_string(MESSAGE_LINE_LIMIT + left_out) + " lines taken";
    }
    return imported;
}

// The address's files, under its busy flag.
bool import_ftn_mail(const FtnSettings& settings, const ImportWalls& walls, const FtnStateFiles& state)
{
    ImportRun run{settings, {walls, {}, false}, state, load_msgid_memory(state.memory)};
    if (!finish_killed_import(run)) {
        return false;
    }
    const std::string base = outbound_base(settings.outbound, settings.address);
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::path(base).parent_path(), error)) {
        return true;
    }
    if (!take_busy_flag(base)) {
        tell_sysop(base + ".bsy: the outbound is busy for " + format_ftn_address(settings.address) +
                   "; try again later");
        return false;
    }
    import_outbound(run, base);
    drop_busy_flag(base);
    return run.everything_read;
}
