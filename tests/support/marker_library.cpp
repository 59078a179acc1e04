/*
 * Builds a 25-screen library whose screens can be told apart by what they show: five fill all 80 x
 * 25 cells with a letter, the others show their number.
 */
#include "support/marker_library.h"

#include "support/library_builder.h"

namespace mb::test {

char BackdropCharacter(int n) {
  switch (n) {
    case 24:
      return 'c';
    case 16:
      return 'p';
    case 18:
      return 't';
    case 20:
      return 'u';
    case 17:
      return 'f';
    default:
      return 0;
  }
}

std::string Marker(int n) {
  return std::string("SCREEN ") + (n < 10 ? "0" : "") + std::to_string(n);
}

std::vector<uint8_t> MarkerLibrary(std::span<const MarkerPlace> places, int cover) {
  std::vector<TestScreen> screens;
  for (int n = 1; n <= 25; ++n) {
    // Backdrops are tested first, so a `cover` that names one changes nothing.
    if (const char c = BackdropCharacter(n)) {
      screens.push_back(FilledScreen(1, 1, 80, 25, c, 0x17));
      continue;
    }
    if (n == cover) {
      screens.push_back(FilledScreen(1, 1, 80, 25, '!', 0x4F));
      continue;
    }
    MarkerPlace place{n, 1, 1};
    // When several places name the same screen, the last one counts.
    for (const MarkerPlace& moved : places) {
      if (moved.screen == n) {
        place = moved;
      }
    }
    // Nine cells fit "SCREEN 07"; the padded number keeps that length.
    TestScreen screen = FilledScreen(place.row, place.col, 9, 1, ' ', 0x70);
    screen.characters = Marker(n);
    screens.push_back(screen);
  }
  return BuildLibrary(screens);
}

}  // namespace mb::test
