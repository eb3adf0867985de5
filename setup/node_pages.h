// The questions of the node configuration, their explanation pages and the
// control-file line each answer gives.
#pragma once

#include <array>
#include <span>
#include <string_view>

enum class AnswerKind {
    TYPED,      // a typed value of the key
    PORT_LINE,  // a typed PORTn line, the key its first word
    YES_NO,     // one key: "Y" writes the key alone, any other but Enter takes it out
    ON_OFF,     // one key: "Y" writes ON, "N" OFF, any other but Enter takes it out
};

struct NodeQuestion {
    std::string_view question;
    AnswerKind kind;
    std::string_view key;  // upper case; empty for the port line
};

struct NodePage {
    std::span<const std::string_view> explanation;
    NodeQuestion question;
};

// A key of the Linux page, with its one line of explanation.
struct LinuxKey {
    std::string_view key;
    std::string_view explanation;
};

// Page 1: sysop first and last name and BBS name, one after the other.
extern const std::array<NodeQuestion, 3> NAME_QUESTIONS;
// Pages 2 to 11, one question each.
extern const std::array<NodePage, 10> NODE_PAGES;
// The page of the Linux keys: its explanation, the question that opens it,
// and its keys.
extern const std::span<const std::string_view> LINUX_PAGE_EXPLANATION;
extern const NodeQuestion LINUX_PAGE_QUESTION;
extern const std::span<const LinuxKey> LINUX_KEYS;
