// The "Configure Nodes" action: asks for a node and writes its control file
// from the sysop's answers.
#pragma once

// Asks the node, then leads through the pages, each question with the
// key's current value beside it, and writes the control file anew.
void configure_node();
