// The seam between the console's screen model and the host terminal: the
// TERMINAL presenter shows the model through ncurses and feeds the keys typed
// there into the console's keyboard buffer. Used by console.cpp only.
#pragma once

// True when the process has a controlling terminal to present on.
bool has_controlling_terminal();

// Takes the controlling terminal over: full screen, keys unbuffered, Ctrl-C
// as Ctrl-Break, the model presented whenever the program waits. False (and
// nothing changed) when the terminal cannot be used.
bool terminal_presenter_start();

// Presents the model a last time and gives the terminal back as it was.
void terminal_presenter_stop();

// Takes in every key the terminal has typed (run when its input is readable).
void terminal_keyboard_read();

// Draws the whole model again at the next presentation (the terminal changed size).
void terminal_presenter_repaint();
