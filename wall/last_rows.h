// The last rows of a wall as the screen shows them, kept in bounded memory
// whatever the wall's size, and the plain and ANSI forms of a row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "wall/row_characters.h"
#include "wall/wall_reader.h"

// The most rows any subcommand keeps (16 MB of cells).
constexpr std::size_t MOST_ROWS = 100000;

// The last count rows of a wall, the rows a reading from its start gives,
// found from its end where its bytes allow it (then in bounded memory
// whatever the count; read from the start, the rows are kept). The wall is opened and its end looked at when this is made, so
// a wall that cannot be read fails before any output; a ToolError.
class LastWallRows {
public:
    LastWallRows(std::string_view wall_name, std::size_t count);
    // Hands the rows to the sink, in order.
    void read(const RowSink& sink);

    // After read: where the reading stood at the end of the wall's data,
    // and whether it read from the wall's start (from a tail, the cursor
    // position a restore would go to is not known).
    const ReadingState& end_state() const { return end_state_; }
    bool read_from_start() const { return start_ == 0; }
    // The open wall and the end of its data.
    const OpenWall& wall() const { return wall_; }
    off_t end() const { return end_; }

private:
    void read_kept(const RowSink& sink);
    void read_counted(const RowSink& sink);

    std::string name_;
    std::size_t count_;
    OpenWall wall_;
    off_t end_ = 0;
    off_t start_ = 0;
    ReadingState end_state_;
};

// Appends a row as plain text in the characters given (code page 437 with
// control bytes shown as blanks, unless asked otherwise).
void append_plain_row(std::string& text, const ShownRow& row,
                      RowCharacters characters = RowCharacters::CODE_PAGE_437);
// Appends a row as ANSI text: each run of one colour opened by its full SGR
// sequence, the row closed by a reset, no control bytes.
void append_ansi_row(std::string& text, const ShownRow& row,
                     RowCharacters characters = RowCharacters::CODE_PAGE_437);
