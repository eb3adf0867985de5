// The wall tool's arguments.
//
// Deliberate: the default characters look at the locale as the C library
// reads it (LC_ALL, LC_CTYPE, LANG), and only for standard output on a
// terminal: a file or a pipe gets the wall's own bytes unless --utf8 asks
// otherwise.
#include "walltool/tool_support.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>

namespace {

constexpr int STANDARD_OUTPUT = 1;

// Whether the locale of the environment has UTF-8 characters.
bool locale_is_utf8()
{
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return false;
    const std::string code_set = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
    return code_set == "UTF-8";
}

}  // namespace

// Splits the words into options and the rest.
ToolArguments parse_tool_arguments(std::span<const std::string> arguments,
                                   std::initializer_list<std::string_view> value_options,
                                   std::initializer_list<std::string_view> flags)
{
    ToolArguments parsed;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        if (!word.starts_with("--")) {
            parsed.words.push_back(word);
            continue;
        }
        if (std::find(flags.begin(), flags.end(), word) != flags.end()) {
            parsed.options[word] = "";
            continue;
        }
        if (std::find(value_options.begin(), value_options.end(), word) == value_options.end())
            throw UsageError("unknown option " + word);
        if (index + 1 >= arguments.size())
            throw UsageError(word + " needs a value");
        parsed.options[word] = arguments[++index];
    }
    return parsed;
}

// The option's value, when the command line gave it.
std::optional<std::string> tool_option(const ToolArguments& arguments, std::string_view name)
{
    const auto found = arguments.options.find(name);
    if (found == arguments.options.end())
        return std::nullopt;
    return found->second;
}

// Whether the flag was given.
bool tool_flag(const ToolArguments& arguments, std::string_view name)
{
    return arguments.options.contains(name);
}

// A count from the least to the limit.
std::size_t tool_count(std::string_view text, std::string_view what, std::size_t limit,
                       std::size_t least)
{
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc{} || end != text.data() + text.size() || count < least || count > limit)
        throw UsageError(std::string(what) + " must be a number from " + std::to_string(least) +
                         " to " +
                         std::to_string(limit) + ", not \"" + std::string(text) + "\"");
    return count;
}

// The flag, or the terminal and the locale.
RowCharacters chosen_row_characters(const ToolArguments& parsed)
{
    const bool utf8 = tool_flag(parsed, "--utf8") ||
                      (!tool_option(parsed, "--output") && isatty(STANDARD_OUTPUT) == 1 &&
                       locale_is_utf8());
    return utf8 ? RowCharacters::UTF8 : RowCharacters::CODE_PAGE_437;
}
