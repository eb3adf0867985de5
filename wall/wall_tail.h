// Where the last rows of a wall can be read from near its end, without the
// bytes before: from a sequence that resets the colours, with nothing after
// it that reaches back (cursor moves up or to a place, a restored cursor, a
// clear), a reading gives the rows a reading from the start gives once the
// screen has scrolled past it.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "wall/wall_reader.h"

// The end of the open wall's data: its size, or its first Ctrl-Z, and
// whether the data may hold a reset (false only when surely none: a wall
// without one is read from its start at once); taken from the wall's
// record while it is current, else searched for and recorded. 0 or the DOS
// error number of a read.
int wall_data_end(const OpenWall& wall, off_t& end, bool& any_reset);

// Where a reading gives the same last count rows as one from the start of
// the wall's data up to end (0 when its bytes allow no later start, or only
// a start too near the end); 0 or the DOS error number of a read.
int find_wall_tail_start(const OpenWall& wall, off_t end, std::size_t count, off_t& start);

// Reads the bytes from start to end onto a fresh screen, every row to the
// sink; trusted_rows is how many of the last rows a reading from the start
// gives alike (all of them when start is 0); end_state, when given, where
// the reading stood at the end. 0 or the DOS error number of a read.
int read_wall_from(const OpenWall& wall, off_t start, off_t end, const RowSink& sink, std::size_t& trusted_rows,
                   ReadingState* end_state = nullptr);
