// The wall as JSON for a BBS's web portal or bot: an array with one object
// per line of the screen, on a line of its own, holding the line's number,
// its plain text and its runs of one colour.
#pragma once

#include <cstddef>
#include <string>

#include "wall/wall_reader.h"

// Appends one row's object, without a separator or line end:
// {"line":N,"text":"...","spans":[{"text":"...","fore":F,"back":B,
//  "blink":false,"color":"#rrggbb","background":"#rrggbb"},...]}
void append_json_row(std::string& text, std::size_t line_number, const ShownRow& row);
