// Adding an imported message's lines to the walls and the log exactly once,
// even when the import is killed in the middle: the lines go into a journal
// first, and a journal left behind is finished before anything else.
#pragma once

#include <string>
#include <vector>

// The files an import writes (DOS names, as the path list file gives them).
struct ImportWalls {
    std::string ansi_wall;
    std::string ascii_wall;
    std::string log_file;
};

// One message's lines for each file, without line ends.
struct MessageLines {
    std::string msgid;
    std::vector<std::string> ansi;
    std::vector<std::string> ascii;
    std::vector<std::string> log;
};

// Appends the lines through the journal file; answers empty on success, else
// what failed. The journal stays until remove_journal: the caller remembers
// the MSGID first, so that a kill at any point leaves either the journal or
// the MSGID remembered.
std::string append_message_lines(const ImportWalls& walls, const std::string& journal, const MessageLines& lines);

// Finishes the journal of a killed import: adds to each file the lines of
// it that are not yet there after the size the file had. Answers the MSGID
// it finished (empty when there was no journal), or sets error; the journal
// stays until remove_journal.
std::string finish_journal(const ImportWalls& walls, const std::string& journal, std::string& error);

void remove_journal(const std::string& journal);
