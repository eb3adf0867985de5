// The seam between the console's screen model and the host terminal: the
// TERMINAL presenter shows the model through ncurses and feeds the keys typed
// there into the console's keyboard buffer. Used by console.cpp only.
#pragma once

// True when the process has a controlling terminal to present on.
bool has_controlling_terminal();

// Opens the controlling terminal to present on: ncurses takes it over (full
// screen, keys unbuffered, Ctrl-C as Ctrl-Break) at the first wait, and then
// presents the model whenever the program waits. False (and nothing changed)
// when the terminal cannot be opened.
bool terminal_presenter_start();

// Gives the terminal back as it was; with present_last, the model is shown a
// last time first (taking the terminal over if no wait has done it yet).
void terminal_presenter_stop(bool present_last);

// Takes in every key the terminal has typed (run when its input is readable).
void terminal_keyboard_read();

// Draws the whole model again at the next presentation (the terminal changed size).
void terminal_presenter_repaint();
