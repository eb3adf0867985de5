// The wall as JSON for a BBS's web portal or bot: an array with one object
// per line of the screen, on a line of its own, holding the line's number,
// its plain text and its runs of one colour.
#pragma once

#include <cstddef>
#include <string>

#include "walltool/wall_reader.h"

// One line's object, without a separator or line end:
// {"line":N,"text":"...","spans":[{"text":"...","fore":F,"back":B,
//  "blink":false,"color":"#rrggbb","background":"#rrggbb"},...]}
std::string json_row(std::size_t line_number, const WallRow& row);
