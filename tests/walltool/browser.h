// A page opened in a real browser (Debian's headless chromium): what the
// wall's <pre> shows as text, and the computed colour of each of its spans.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct BrowserView {
    std::vector<std::string> lines;  // the <pre>'s visible text, line by line
    std::vector<std::pair<std::string, std::string>> spans;  // text, "rgb(r, g, b)"
};

// Opens a copy of the page, with a probe that writes what it reads into the
// page, in chromium and reads the probe's result from the dumped page. Its
// scratch files go into the scratch directory (which must exist).
BrowserView open_in_browser(const std::string& page_path, const std::string& scratch_directory);

// A screenshot: its pixels row by row, three bytes (red, green, blue) each.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    // The brightest of the pixel's three colours.
    int brightness(int x, int y) const;
};

// The page as chromium draws it in a window of the size given.
Screenshot screenshot_in_browser(const std::string& page_path, const std::string& scratch_directory,
                                 int width, int height);
