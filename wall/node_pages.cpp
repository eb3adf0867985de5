// The pages of the wall the nodes' control files name.
//
// Deliberate choices:
// - The control files are read the way the door reads its own: ";" in
//   column 1 or 2 is a comment, the key is the first word (a space ends
//   it) in any case, HTMLWALL takes the whole rest of the line and BBSNAME
//   its first 80 characters; a node without BBSNAME has the door's own
//   default title. Nothing else of a control file matters here, and a file
//   that cannot be read names no page.
// - Every page named is renewed, one after the other, so that a node whose
//   page cannot be written does not keep the others stale; the first
//   failure is told once all were tried.
#include "wall/node_pages.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/dos/dos_file.h"
#include "platform/dos/file_store.h"
#include "platform/process/process.h"
#include "wall/page_renewal.h"
#include "wall/wall_error.h"

namespace {

constexpr std::string_view CONTROL_PREFIX = "rux";
constexpr std::string_view CONTROL_EXTENSION = ".ctl";
constexpr std::string_view FALLBACK_CONTROL_FILE = "dorvex.ctl";
constexpr std::string_view DEFAULT_TITLE = "Sample BBS";
constexpr std::size_t TITLE_LENGTH = 80;

// The text in lower case (ASCII letters only).
std::string lower_case(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return result;
}

// The text without the blanks around it.
std::string_view without_blanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether a directory entry is a node's control file.
bool is_control_file(std::string_view name)
{
    const std::string lower = lower_case(name);
    return lower == FALLBACK_CONTROL_FILE ||
           (lower.starts_with(CONTROL_PREFIX) && lower.ends_with(CONTROL_EXTENSION));
}

// The page and title of one control file, if it names a page.
std::optional<NodePage> page_of(const std::string& control_file)
{
    TextFile file;
    if (text_try_open_read(file, control_file) != 0)
        return std::nullopt;
    NodePage page{"", std::string(DEFAULT_TITLE)};
    try {
        std::string line;
        while (!text_eof(file)) {
            text_read_line(file, line);
            if (line.starts_with(';') || (line.size() > 1 && line[1] == ';'))
                continue;
            const std::string_view setting = without_blanks(line);
            const std::size_t end = std::min(setting.find(' '), setting.size());
            const std::string key = lower_case(setting.substr(0, end));
            const std::string_view rest = without_blanks(setting.substr(end));
            if (key == "htmlwall")
                page.page = rest;
            else if (key == "bbsname")
                page.title = rest.substr(0, TITLE_LENGTH);
        }
        text_close(file);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
    if (page.page.empty())
        return std::nullopt;
    return page;
}

// Adds the page unless its file is one the list has already.
void add_page(std::vector<NodePage>& pages, NodePage page)
{
    const std::string path = resolve_dos_path(page.page);
    for (const NodePage& known : pages)
        if (resolve_dos_path(known.page) == path)
            return;
    pages.push_back(std::move(page));
}

}  // namespace

// The pages given, then those of the control files, in the order of their
// names (whatever their case), the fallback file last.
std::vector<NodePage> node_pages(std::vector<NodePage> first)
{
    std::vector<NodePage> pages;
    for (NodePage& page : first)
        if (!page.page.empty())
            add_page(pages, std::move(page));
    std::vector<std::string> names;
    for (const std::string& name : file_store_list(".").value_or(std::vector<std::string>{}))
        if (is_control_file(name))
            names.push_back(name);
    std::sort(names.begin(), names.end(), [](const std::string& one, const std::string& other) {
        const std::string first = lower_case(one);
        const std::string second = lower_case(other);
        return std::pair(first == FALLBACK_CONTROL_FILE, first) <
               std::pair(second == FALLBACK_CONTROL_FILE, second);
    });
    for (const std::string& name : names)
        if (std::optional<NodePage> page = page_of(name))
            add_page(pages, std::move(*page));
    return pages;
}

// Renews every page; the first failure afterwards.
void renew_node_pages(const WallPaths& paths, const std::vector<NodePage>& pages)
{
    std::optional<ToolError> first_failure;
    for (const NodePage& page : pages) {
        try {
            renew_html_page(paths.ansi_wall, page.page, page.title);
        } catch (const ToolError& error) {
            if (!first_failure)
                first_failure = error;
        }
    }
    if (first_failure)
        throw *first_failure;
}
