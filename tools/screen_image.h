#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mb {

// Limits every stored screen keeps: it lies inside the 80 x 25 text screen.
inline constexpr int kSlbScreenRows = 25;
inline constexpr int kSlbScreenCols = 80;
inline constexpr size_t kSlbPaletteEntries = 20;
// The reader's data buffer: a ScreenData larger than this cannot be displayed.
inline constexpr size_t kSlbMaxScreenDataBytes = 8000;
// A plane's body size is a 16-bit field.
inline constexpr size_t kSlbMaxBodyBytes = 0xFFFF;

// One screen as the tool holds it: what a source describes and a library record stores.
struct ScreenImage {
  std::string name;  // the directory name, upper case
  int row = 1;       // stored position, 1-based
  int col = 1;
  int width = 1;
  int height = 1;
  bool has_palette = false;
  std::array<uint8_t, kSlbPaletteEntries> palette{};
  std::vector<uint8_t> chars;  // width x height CP437 codes, row by row
  std::vector<uint8_t> attrs;  // attribute bytes, or palette codes 1 to 20 with a palette
};

}  // namespace mb
