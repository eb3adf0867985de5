// The setup program's main flow: its menu and the About and Help boxes.
#pragma once

// Start-up, the menu loop until Quit, and the end of the program.
void setup_main_menu();

// The About box, closed by any key but "&".
void show_about();
// The Help box, closed by any key but "&".
void show_setup_help();
