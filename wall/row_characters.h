// The characters the wall's text goes out in for the sysop's own use: the
// wall's code page 437 bytes, as a BBS's display files hold them, or UTF-8,
// as today's terminals and shells show text.
#pragma once

#include "wall/glyph_text.h"

enum class RowCharacters { CODE_PAGE_437, UTF8 };

// The text of each byte: code page 437 with control bytes as blanks, or
// each byte's glyph in UTF-8.
const GlyphTable& row_glyphs(RowCharacters characters);
