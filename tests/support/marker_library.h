#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mb::test {

// The character a backdrop screen of a marker library fills the screen with (16, 17, 18, 20 and
// 24 have one), or 0 for a marker screen.
char BackdropCharacter(int n);

// The text "SCREEN nn" that marker screen `n` shows.
std::string Marker(int n);

// A marker screen shown somewhere other than the top left.
struct MarkerPlace {
  int screen = 0;
  uint8_t row = 1;
  uint8_t col = 1;
};

// A library of 25 screens: each backdrop fills the screen with its own character on 0x17, every
// other screen shows its marker on 0x70 at row 1, column 1 unless `places` moves it, and screen
// `cover`, when given, fills the screen with '!' on 0x4F instead.
std::vector<uint8_t> MarkerLibrary(std::span<const MarkerPlace> places = {}, int cover = 0);

}  // namespace mb::test
