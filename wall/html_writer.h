// The wall as a self-contained web page: one <pre> of the screen's rows,
// each run of one colour a <span> whose classes name the PC colours.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "wall/last_rows.h"
#include "wall/wall_output.h"
#include "wall/wall_reader.h"

// The page up to the first row: its head with the whole style sheet.
std::string html_page_start(std::string_view title);
// Appends one row as a line of the <pre>, with its line end.
void append_html_row(std::string& text, const ShownRow& row);
// The rest of the page after the last row.
std::string html_page_end();

// The whole page of the wall's last rows; the count of rows written.
std::size_t write_html_page(ToolOutput& output, LastWallRows& rows, std::string_view title);
