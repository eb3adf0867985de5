// The body of an InterBBS one-liner message: "Author: ", "Source: " and one
// or more "Oneliner: " lines, the text in pipe codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view IBOL_TO = "IBBS1LINE";
inline constexpr std::string_view IBOL_SUBJECT = "InterBBS Oneliner";
inline constexpr std::size_t IBOL_LINE_WIDTH = 60;   // of one Oneliner text, codes included
inline constexpr std::size_t IBOL_LINE_LIMIT = 10;   // Oneliner lines in one message

struct IbolMessage {
    std::string author;
    std::string source;
    std::vector<std::string> oneliners;  // pipe text
};

// The body lines of the message, without their line ends.
std::vector<std::string> ibol_body_lines(const IbolMessage& message);

// The message in body lines; none without a Oneliner line. The prefixes are
// matched exactly; every other line is passed over.
std::optional<IbolMessage> read_ibol_body(const std::vector<std::string>& body_lines);

// Whether a message's To names the one-liner walls (without regard to case).
bool is_ibol_recipient(std::string_view to);
