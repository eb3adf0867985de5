// Adding imported messages' lines to the walls and the log exactly once,
// even when the import is killed in the middle: the lines of one step (the
// new messages of a packet) go into a journal first, and a journal left
// behind is finished before anything else.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/dos/dos_file.h"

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

// What one step adds: its messages' MSGIDs and their lines for each file, in
// order.
struct ImportStep {
    std::vector<std::string> msgids;
    std::vector<std::string> ansi;
    std::vector<std::string> ascii;
    std::vector<std::string> log;
};

// Puts a message's lines at the end of the step.
void add_to_step(ImportStep& step, const MessageLines& lines);

// The three files of an import run, opened for appending once; each step
// takes the wall lock and follows a file moved into place meanwhile.
struct ImportWallFiles {
    ImportWalls names;
    std::array<TextFile, 3> files;  // ANSI wall, ASCII wall, log
    bool open = false;
};

// Appends the step's lines through the journal file; answers empty on
// success, else what failed. The journal stays until remove_journal: the
// caller remembers the MSGIDs first, so that a kill at any point leaves
// either the journal or the MSGIDs remembered.
std::string append_import_step(ImportWallFiles& walls, const std::string& journal, const ImportStep& step);

// Finishes the journal of a killed import: adds to each file the lines of
// it that are not yet there after the size the file had. Answers the MSGIDs
// it finished (none when there was no journal), or sets error; the journal
// stays until remove_journal.
std::vector<std::string> finish_journal(ImportWallFiles& walls, const std::string& journal, std::string& error);

void remove_journal(const std::string& journal);
