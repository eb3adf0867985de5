// The ASCII wall's numbered lines.
//
// Deliberate choice: a piece of a line longer than the stream's longest
// line is no line of its own and takes no number, so "list" and "remove"
// count the same lines.
#include "wall/numbered_lines.h"

#include "wall/line_stream.h"

// Walks the wall's whole lines in order.
void for_each_numbered_line(std::string_view wall_name,
                            const std::function<void(std::size_t number, std::string_view text)>& visit)
{
    LineStream stream;
    line_stream_open(stream, wall_name);
    StreamLine line;
    std::size_t number = 0;
    while (line_stream_next(stream, line))
        if (line.whole)
            visit(++number, line_text(line.bytes));
}
