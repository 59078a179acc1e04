#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "screens/adapter_info.h"

namespace mb {

// The most cells a stored screen may have.
inline constexpr size_t kCellBufferCells = 6130;

// The decoded cells of one screen, row by row: a character byte, then its attribute byte.
struct CellBuffer {
  std::array<uint8_t, kCellBufferCells * 2> bytes{};
};

// Where a decoded screen goes: 1-based top row and left column, and its size in cells.
struct ScreenPlacement {
  int top_row = 0;
  int left_col = 0;
  int width = 0;
  int height = 0;
};

// Decodes a ScreenData into `cells` (palette applied) and places it at `row`, `col`, or at its
// stored position where they are 0. Status 0, or -5 when the data breaks an invariant or the
// screen does not fit on the adapter's rows and columns. Touches nothing outside the arguments.
int16_t DecodeScreen(std::span<const uint8_t> data, int16_t row, int16_t col,
                     const AdapterInfo& adapter, CellBuffer& cells, ScreenPlacement& placement);

// Copies decoded cells into video page 0 at their placement, one block per row.
void PaintCells(const CellBuffer& cells, const ScreenPlacement& placement,
                const AdapterInfo& adapter);

}  // namespace mb
