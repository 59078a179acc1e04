#pragma once

#include <cstdint>

namespace mb {

// Paints stored screen `n` of the open library with its top-left cell at `row`, `col` (1-based;
// 0 means the position stored with the screen). On any failure the grid stays exactly as it was.
// Statuses: 0, -1 no library open, -3 not found, -4 short data, -5 malformed screen, 256 + e.
void DisplayScreen(int16_t row, int16_t col, int16_t n, int16_t& status);

}  // namespace mb
