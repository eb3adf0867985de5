// The caller's part of a run that adds one line to the wall and quits,
// for any caller's terminal that can send bytes and wait for a text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/e2e/door_node.h"

// From the menu: A and the line's bytes as typed, until the echo shows.
template <typename Caller>
void type_line(Caller& caller, std::string_view typed_line, std::string_view shown_line)
{
    caller.send("A");
    ASSERT_TRUE(caller.wait_for_text("Enter your line"));
    caller.send(typed_line);
    ASSERT_TRUE(caller.wait_for_text(shown_line));
}

// Enter as given, Y to keep the line, N for no other, Q at the menu.
template <typename Caller>
void keep_line_and_quit(Caller& caller, std::string_view enter = "\r")
{
    caller.send(enter);
    ASSERT_TRUE(caller.wait_for_text("Is this Okay?"));
    caller.send("Y");
    ASSERT_TRUE(caller.wait_for_text("Add Another Line?"));
    caller.send("NQ");
}

// Both of the above.
template <typename Caller>
void add_line_and_quit(Caller& caller, std::string_view typed_line, std::string_view shown_line,
                       std::string_view enter = "\r")
{
    type_line(caller, typed_line, shown_line);
    keep_line_and_quit(caller, enter);
}
