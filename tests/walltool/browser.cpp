// The page in headless chromium.
//
// The probe reads innerText (what a reader sees and copies, laid out by the
// browser) and getComputedStyle of each span, and leaves them percent-
// encoded in a <div>, so the dumped page carries them without any escaping
// of its own. Chromium runs with an empty profile and its temporary files in
// the scratch directory, fetches nothing and leaves nothing behind. A
// screenshot is read with libpng. Its
// temporary files alone go to a short directory of its own under /tmp,
// removed after the run: chromium puts a socket there, and a socket's path
// under a deep checkout's scratch directory is longer than a socket may have.
#include "tests/walltool/browser.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/temp_directory.h"

namespace {

constexpr std::string_view PROBE = R"(<script>
const out = [];
const pre = document.querySelector("pre.wall");
out.push(pre.innerText);
for (const span of pre.querySelectorAll("span"))
  out.push(span.textContent + "\t" + getComputedStyle(span).color);
const result = document.createElement("div");
result.id = "probe";
result.textContent = encodeURIComponent(out.join("\u0001"));
document.body.appendChild(result);
</script>)";

constexpr std::string_view RESULT_START = "<div id=\"probe\">";
constexpr char PART_SEPARATOR = '\x01';

// A directory with a short path for chromium's socket, removed at the end.
class ShortTemporaryDirectory {
public:
    ShortTemporaryDirectory()
    {
        char pattern[] = "/tmp/rux-chromium-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            path_ = pattern;
    }
    ~ShortTemporaryDirectory()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    ShortTemporaryDirectory(const ShortTemporaryDirectory&) = delete;
    ShortTemporaryDirectory& operator=(const ShortTemporaryDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Percent-decoding.
std::string decoded(std::string_view text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            result += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The text split at a separator.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

// Runs headless chromium with the words given (the page and what to do with
// it), its profile in the scratch directory.
void run_chromium(const std::string& words, const std::string& scratch_directory)
{
    const ShortTemporaryDirectory socket_directory;
    EXPECT_FALSE(socket_directory.path().empty()) << "no directory for chromium under /tmp";
    const std::string command =
        "TMPDIR='" + socket_directory.path() + "' HOME='" + scratch_directory +
        "' chromium --headless --disable-gpu --disable-quic --no-first-run"
        " --disable-background-networking --disable-component-update --disable-sync" +
        std::string(geteuid() == 0 ? " --no-sandbox" : "") + " --user-data-dir='" +
        scratch_directory + "/profile' " + words + " 2>'" + scratch_directory + "/chromium.log'";
    EXPECT_EQ(std::system(command.c_str()), 0)
        << "chromium failed (scripts/install-dependencies installs it):\n"
        << read_file(scratch_directory + "/chromium.log");
}

// The PNG file's pixels as RGB, through libpng.
Screenshot read_png(const std::string& path)
{
    Screenshot shot;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << "no PNG in " << path << ": " << image.message;
        return shot;
    }
    image.format = PNG_FORMAT_RGB;
    shot.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, shot.pixels.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "unreadable PNG " << path << ": " << image.message;
        shot.pixels.clear();
        return shot;
    }
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    return shot;
}

}  // namespace

// The largest of red, green and blue.
int Screenshot::brightness(int x, int y) const
{
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return std::max({pixels[at], pixels[at + 1], pixels[at + 2]});
}

// Runs chromium for a screenshot of the page and reads it.
Screenshot screenshot_in_browser(const std::string& page_path, const std::string& scratch_directory,
                                 int width, int height)
{
    const std::string shot = scratch_directory + "/screenshot.png";
    run_chromium("--hide-scrollbars --window-size=" + std::to_string(width) + "," +
                     std::to_string(height) + " --screenshot='" + shot + "' 'file://" +
                     page_path + "'",
                 scratch_directory);
    return read_png(shot);
}

// Runs chromium on the probed copy and reads the probe's result.
BrowserView open_in_browser(const std::string& page_path, const std::string& scratch_directory)
{
    std::string page = read_file(page_path);
    const std::size_t body_end = page.rfind("</body>");
    EXPECT_NE(body_end, std::string::npos) << "no </body> in the page";
    page.insert(body_end == std::string::npos ? page.size() : body_end, PROBE);
    const std::string probed = scratch_directory + "/probed.html";
    const std::string dumped = scratch_directory + "/dumped.html";
    write_file(probed, page);
    run_chromium("--dump-dom 'file://" + probed + "' >'" + dumped + "'", scratch_directory);

    BrowserView view;
    const std::string dom = read_file(dumped);
    const std::size_t start = dom.find(RESULT_START);
    if (start == std::string::npos) {
        ADD_FAILURE() << "the probe left no result in:\n" << dom.substr(0, 2000);
        return view;
    }
    const std::size_t text_start = start + RESULT_START.size();
    const std::vector<std::string> parts =
        split(decoded(dom.substr(text_start, dom.find('<', text_start) - text_start)),
              PART_SEPARATOR);
    if (parts.empty())
        return view;
    view.lines = split(parts.front(), '\n');
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::size_t tab = parts[i].rfind('\t');
        view.spans.emplace_back(parts[i].substr(0, tab), parts[i].substr(tab + 1));
    }
    return view;
}
