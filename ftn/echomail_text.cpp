// Echomail message texts.
//
// Deliberate: the wall's own message never carries SEEN-BY or PATH (the
// tosser adds them; a point's SEEN-BY would stop the message reaching the
// boards it names). On reading, everything after the origin line is the
// tosser's and is passed over, and a kludge is any line that begins with ^A.
#include "ftn/echomail_text.h"


#include "ftn/ftn_text.h"
#include "platform/console/code_page_437.h"

namespace {

constexpr char KLUDGE_MARK = '\x01';
constexpr char LINE_END = '\r';
constexpr std::string_view AREA_PREFIX = "AREA:";
constexpr std::string_view MSGID_PREFIX = "\x01MSGID: ";
constexpr std::string_view CHRS_PREFIX = "\x01" "CHRS: ";
constexpr std::string_view ORIGIN_PREFIX = " * Origin: ";
constexpr std::string_view TEAR_LINE = "--- ruxslab 2.00";
constexpr std::string_view PRODUCT_ID = "ruxslab 2.00";
constexpr std::size_t ORIGIN_LINE_LIMIT = 79;
constexpr char UNKNOWN_CHARACTER = '?';

// The lines of a text, split at CR (an LF after it dropped) and at a lone LF.
std::vector<std::string_view> text_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        lines.push_back(text.substr(0, end));
        std::size_t next = end;
        if (next < text.size() && text[next] == '\r') {
            ++next;
        }
        if (next < text.size() && text[next] == '\n') {
            ++next;
        }
        text.remove_prefix(next);
    }
    return lines;
}

// The origin line, the board's name shortened to keep it within 79.
std::string origin_line(const std::string& name, const FtnAddress& address)
{
    const std::string address_part = " (" + format_ftn_address(address) + ")";
    const std::size_t room = ORIGIN_LINE_LIMIT - ORIGIN_PREFIX.size() - address_part.size();
    return std::string(ORIGIN_PREFIX) + name.substr(0, room) + address_part;
}

// The address in the last parentheses of an origin line.
std::optional<FtnAddress> origin_line_address(std::string_view line)
{
    const std::size_t open = line.rfind('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::nullopt;
    }
    return parse_ftn_address(line.substr(open + 1, close - open - 1));
}

// One Unicode character decoded from UTF-8 at the front of the text (the
// text moves past it); an invalid sequence gives one unknown character.
char32_t take_utf8_character(std::string_view& text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || text.size() < static_cast<std::size_t>(length)) {
        text.remove_prefix(1);
        return U'?';
    }
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (int index = 1; index < length; ++index) {
        const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(index)]);
        if ((next & 0xC0) != 0x80) {
            text.remove_prefix(1);
            return U'?';
        }
        character = character << 6 | (next & 0x3F);
    }
    text.remove_prefix(static_cast<std::size_t>(length));
    return character;
}

// The code page 437 byte of a character, or the unknown mark.
char code_page_437_character(char32_t character)
{
    const std::optional<std::uint8_t> byte = code_page_437_byte(character);
    return byte ? static_cast<char>(*byte) : UNKNOWN_CHARACTER;
}

// A line in code page 437, decoded by the CHRS kludge's set.
std::string decode_line(std::string_view line, std::string_view charset)
{
    std::string decoded;
    if (charset == "UTF-8") {
        while (!line.empty()) {
            decoded += code_page_437_character(take_utf8_character(line));
        }
    } else if (charset == "LATIN-1") {
        for (char byte : line) {
            decoded += code_page_437_character(static_cast<unsigned char>(byte));
        }
    } else {
        decoded = line;
    }
    return decoded;
}

// The set's name from a CHRS kludge ("UTF-8 4" gives UTF-8).
std::string charset_name(std::string_view value)
{
    return upper_ascii(value.substr(0, value.find(' ')));
}

}  // namespace

// "address serial" with the serial in 8 lower-case hex digits.
std::string msgid_text(const FtnAddress& origin, std::uint32_t serial)
{
    return format_ftn_address(origin) + " " + hex_text(serial, 8);
}

// The whole text of the wall's message.
std::string echomail_text(const OutgoingEchomail& message)
{
    std::string text = std::string(AREA_PREFIX) + upper_ascii(message.area) + LINE_END;
    text += std::string(MSGID_PREFIX) + msgid_text(message.origin, message.serial) + LINE_END;
    text += std::string(CHRS_PREFIX) + "CP437 2" + LINE_END;
    text += std::string("\x01TZUTC: ") + message.time_zone + LINE_END;
    text += std::string("\x01PID: ") + std::string(PRODUCT_ID) + LINE_END;
    for (const std::string& line : message.body_lines) {
        text += line + LINE_END;
    }
    text += std::string(TEAR_LINE) + LINE_END;
    text += origin_line(message.origin_name, message.origin) + LINE_END;
    return text;
}

// Area, MSGID, origin address and body lines of a text.
IncomingEchomail read_echomail_text(std::string_view text)
{
    IncomingEchomail message;
    std::vector<std::string_view> lines = text_lines(text);
    std::size_t first_body_line = 0;
    if (!lines.empty() && lines.front().starts_with(AREA_PREFIX)) {
        message.area = upper_ascii(lines.front().substr(AREA_PREFIX.size()));
        first_body_line = 1;
    }
    std::string charset;
    for (std::size_t index = first_body_line; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (line.starts_with(MSGID_PREFIX)) {
            message.msgid = std::string(line.substr(MSGID_PREFIX.size()));
            message.msgid_address = parse_ftn_address(message.msgid.substr(0, message.msgid.find(' ')));
        } else if (line.starts_with(CHRS_PREFIX)) {
            charset = charset_name(line.substr(CHRS_PREFIX.size()));
        } else if (line.starts_with(ORIGIN_PREFIX)) {
            message.origin_address = origin_line_address(line);
            break;
        } else if (!line.starts_with(KLUDGE_MARK) && line != "---" && !line.starts_with("--- ")) {
            message.body_lines.push_back(std::string(line));
        }
    }
    for (std::string& line : message.body_lines) {
        line = decode_line(line, charset);
    }
    return message;
}
