#pragma once

// Only the terminfo layer of ncurses is used: curses' own refresh puts the terminal back to
// normal attributes after every update, which would cost a typed digit over 20 bytes. Included
// by the terminal's .cpp files only: term.h names every capability as a macro.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
// These clash with the console's own names.
#undef cursor_visible
