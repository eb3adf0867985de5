// A node's web page of the wall renewed after a change: from where its last
// renewal stopped when the wall was only appended to since, otherwise
// rendered whole.
#pragma once

#include <cstddef>
#include <string_view>

#include "wall/last_rows.h"

// How a page was renewed.
enum class PageRenewal { WHOLE, FROM_LAST_RENEWAL };

// Writes the page of the named ANSI wall (its last most_rows rows) to the
// named file, beside it first and moved into place whole; the same bytes
// however it was renewed. A ToolError when either file cannot be read or
// written.
PageRenewal renew_html_page(std::string_view ansi_wall, std::string_view page_name, std::string_view title,
                            std::size_t most_rows = MOST_ROWS);
