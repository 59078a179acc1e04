/* The floor of a text program's start-up: set the locale, load the terminal's description and
 * draw one 80 x 25 colour frame (a border, a title bar, rows of text in two colours) in one
 * write, then exit. startup.py counts its instructions beside markbook's and roster's. */
#include <curses.h>
#include <locale.h>
#include <string.h>
#include <term.h>
#include <unistd.h>

static char out[65536];
static size_t used;

static void put(const char* text) {
  if (text != NULL) {
    size_t length = strlen(text);
    memcpy(out + used, text, length);
    used += length;
  }
}

/* The colour sequences of the frame, made once each: a frame changes colour many times. */
static char foregrounds[8][32];
static char background[32];

static void keep(char* kept, const char* sequence) {
  strncpy(kept, sequence != NULL ? sequence : "", 31);
}

static void pen(int foreground) {
  put(foregrounds[foreground]);
  put(background);
}

int main(void) {
  setlocale(LC_ALL, "");
  int status = 0;
  if (setupterm(NULL, STDOUT_FILENO, &status) != OK) {
    return 1;
  }
  keep(background, tiparm(set_a_background, COLOR_BLUE));
  for (int colour = COLOR_YELLOW; colour <= COLOR_WHITE; ++colour) {
    keep(foregrounds[colour], tiparm(set_a_foreground, colour));
  }
  put(clear_screen);
  for (int row = 0; row < 25; ++row) {
    put(tiparm(cursor_address, row, 0));
    if (row == 0 || row == 24) {
      pen(COLOR_WHITE);
      for (int col = 0; col < 80; ++col) {
        put(row == 0 && col > 2 && col < 12 ? "T" : "\xe2\x95\x90"); /* a double line */
      }
      continue;
    }
    pen(COLOR_CYAN);
    put("\xe2\x95\x91"); /* the border */
    pen(row % 2 == 0 ? COLOR_YELLOW : COLOR_WHITE);
    for (int col = 1; col < 79; ++col) {
      put(col % 9 == 0 ? " " : "x");
    }
    pen(COLOR_CYAN);
    put("\xe2\x95\x91");
  }
  put(exit_attribute_mode);
  ssize_t written = write(STDOUT_FILENO, out, used);
  return written == (ssize_t)used ? 0 : 1;
}
