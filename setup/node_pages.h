// The questions of the node configuration, their explanation pages and the
// control-file line each answer gives.
#pragma once

#include <array>
#include <span>
#include <string_view>

enum class AnswerKind {
    TEXT,           // a typed line, written always: the key and the answer
    TEXT_IF_GIVEN,  // a typed line, written with the key unless empty
    YES_NO,         // one key; the key alone is written for "Y" or "y"
    ON_OFF,         // one key; the key and ON for "Y", OFF for "N", else nothing
};

struct NodeQuestion {
    std::string_view question;
    AnswerKind kind;
    std::string_view file_text;  // the key (with its blank), or empty: the
                                 // answer is the whole line
};

struct NodePage {
    std::span<const std::string_view> explanation;
    NodeQuestion question;
};

// Page 1: sysop first and last name and BBS name, one after the other.
extern const std::array<NodeQuestion, 3> NAME_QUESTIONS;
// Pages 2 to 11, one question each.
extern const std::array<NodePage, 10> NODE_PAGES;
