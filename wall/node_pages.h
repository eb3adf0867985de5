// The web pages of the wall that the node directory's control files name
// (HTMLWALL), renewed after every change of the wall by whichever program
// made it: the door's dialogue, a removal, a rotation, an import.
#pragma once

#include <string>
#include <vector>

#include "wall/wall_paths.h"

// A page and its title (the control file's BBSNAME).
struct NodePage {
    std::string page;
    std::string title;
};

// The pages named by the control files in the current directory (RUX.CTL,
// RUX<xx>.CTL and dorvex.ctl, whatever their case), after the ones given,
// each page once (the first title it comes with wins).
std::vector<NodePage> node_pages(std::vector<NodePage> first = {});

// Renews each page from the ANSI wall; the caller holds the wall files'
// lock, so pages are made from the walls in the order of their changes.
// Every page is tried; a ToolError for the first that failed.
void renew_node_pages(const WallPaths& paths, const std::vector<NodePage>& pages);
