// A wall file read line by line in bounded memory: each line with its own
// line end, exactly as in the file, so a rewrite can copy what it keeps
// byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct LineStream {
    int descriptor = -1;
    std::string name;
    std::string path;  // the host file behind the name
    std::string buffer;
    std::size_t position = 0;
    bool at_end = false;
    bool inside_long_line = false;  // the last piece was part of an overlong line

    LineStream() = default;
    LineStream(const LineStream&) = delete;
    LineStream& operator=(const LineStream&) = delete;
    ~LineStream();
};

// A piece of the file: a whole line with its LF (or the last bytes, without
// one), or, for a line longer than LONGEST_LINE, one piece of it at a time.
struct StreamLine {
    std::string bytes;
    bool whole = true;   // false for a piece of a line longer than LONGEST_LINE
};

constexpr std::size_t LONGEST_LINE = 65536;

// Opens the named wall; a ToolError when it cannot be.
void line_stream_open(LineStream& stream, std::string_view name);
// The next line; false at the end of the file. A ToolError on a read error.
bool line_stream_next(LineStream& stream, StreamLine& line);

// The line's text: without its CR LF (or LF) and the blanks at its end.
std::string_view line_text(std::string_view bytes);
