// ruxslab(1) against the configuration reader: every key of the control
// file is named in the CONTROL FILE section and the OPTIONS section has an
// entry for exactly the switches the command line takes. The page is read
// as man shows it (groff's text output, without hyphenation), so a key hidden
// in a roff macro or split over a line counts as missing.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration.h"

namespace {

// The page as groff formats it for a plain terminal.
std::string formatted_page()
{
    const std::string command = "groff -man -Tascii -rHY=0 -P-bcou '" RUXSLAB_MANUAL "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    char block[4096];
    for (std::size_t got; pipe && (got = fread(block, 1, sizeof block, pipe.get())) > 0;) {
        text.append(block, got);
    }
    return text;
}

// The lines of the section under the heading, up to the next heading.
std::vector<std::string> section_lines(const std::string& page, const std::string& heading)
{
    std::istringstream lines(page);
    std::vector<std::string> section;
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        bool is_heading = !line.empty() && line.front() != ' ';
        if (is_heading) {
            inside = line == heading;
        } else if (inside) {
            section.push_back(line);
        }
    }
    return section;
}

// The runs of letters and digits in the lines.
std::set<std::string> words_of(const std::vector<std::string>& lines)
{
    std::set<std::string> words;
    for (const std::string& line : lines) {
        std::string word;
        for (char c : line + ' ') {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                word += c;
            } else if (!word.empty()) {
                words.insert(word);
                word.clear();
            }
        }
    }
    return words;
}

// Named as itself, or for a numbered key (DEVICE1) as its family (DEVICEn).
bool names_key(const std::set<std::string>& words, std::string key)
{
    if (words.contains(key)) {
        return true;
    }
    while (!key.empty() && std::isdigit(static_cast<unsigned char>(key.back()))) {
        key.pop_back();
    }
    return words.contains(key + "n");
}

TEST(ManualPage, NamesEveryControlFileKey)
{
    const std::string page = formatted_page();
    const std::set<std::string> words = words_of(section_lines(page, "CONTROL FILE"));
    ASSERT_FALSE(words.empty()) << "no CONTROL FILE section in:\n" << page;
    for (std::string_view key : control_file_keys()) {
        EXPECT_TRUE(names_key(words, std::string(key))) << key << " is not in ruxslab(1)";
    }
}

TEST(ManualPage, HasAnEntryForEachSwitchAndNoOther)
{
    const std::string page = formatted_page();
    std::set<char> entries;
    for (const std::string& line : section_lines(page, "OPTIONS")) {
        // An entry's tag stands at the section's indent, a switch's with its slash.
        if (line.starts_with("       /") && line.size() > 8) {
            entries.insert(line[8]);
        }
    }
    const std::string letters = command_switch_letters();
    EXPECT_EQ(entries, std::set<char>(letters.begin(), letters.end()));
}

}  // namespace
