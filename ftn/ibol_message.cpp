// InterBBS one-liner bodies.
//
// Deliberate: reading takes any number of Oneliner lines of any length (the
// scripts in use differ); the writer's limits (10 lines of 60) are applied
// where a door line is cut, not here. A second Author or Source line wins.
#include "ftn/ibol_message.h"

#include "ftn/ftn_text.h"

namespace {

constexpr std::string_view AUTHOR_PREFIX = "Author: ";
constexpr std::string_view SOURCE_PREFIX = "Source: ";
constexpr std::string_view ONELINER_PREFIX = "Oneliner: ";

}  // namespace

// Author, Source, then one line per Oneliner.
std::vector<std::string> ibol_body_lines(const IbolMessage& message)
{
    std::vector<std::string> lines = {std::string(AUTHOR_PREFIX) + message.author,
                                      std::string(SOURCE_PREFIX) + message.source};
    for (const std::string& oneliner : message.oneliners) {
        lines.push_back(std::string(ONELINER_PREFIX) + oneliner);
    }
    return lines;
}

// The IBOL lines among the body lines.
std::optional<IbolMessage> read_ibol_body(const std::vector<std::string>& body_lines)
{
    IbolMessage message;
    for (const std::string& line : body_lines) {
        std::string_view text = line;
        if (text.starts_with(AUTHOR_PREFIX)) {
            message.author = text.substr(AUTHOR_PREFIX.size());
        } else if (text.starts_with(SOURCE_PREFIX)) {
            message.source = text.substr(SOURCE_PREFIX.size());
        } else if (text.starts_with(ONELINER_PREFIX)) {
            message.oneliners.emplace_back(text.substr(ONELINER_PREFIX.size()));
        }
    }
    if (message.oneliners.empty()) {
        return std::nullopt;
    }
    return message;
}

// To compared with IBBS1LINE without regard to case.
bool is_ibol_recipient(std::string_view to)
{
    return equal_without_case(to, IBOL_TO);
}
