// The one way the presenter includes curses: with the wide-character
// interface (cchar_t, wget_wch, setcchar) declared, which the UTF-8 glyphs
// and the key reader need. Include it before <term.h>.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1  // the X/Open name for the same, for curses other than ncurses
#endif

#include <curses.h>
