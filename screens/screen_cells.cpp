/*
 * Turns the data of a stored screen into character and attribute cells and copies them to video
 * memory. DecodeScreen reads a five-byte head, an optional palette and two consecutive planes,
 * characters into the even bytes and attributes into the odd ones. It sets the placement only
 * after the last check, so PaintCells, which checks nothing itself, must follow only a status of
 * 0.
 */
#include "screens/screen_cells.h"

#include "platform/pc/console.h"
#include "screens/plane_decoder.h"
#include "screens/screen_library.h"

namespace mb {
namespace {

constexpr size_t kScreenHeadBytes = 5;
constexpr size_t kPaletteEntries = 20;

}  // namespace

int16_t DecodeScreen(std::span<const uint8_t> data, int16_t row, int16_t col,
                     const AdapterInfo& adapter, CellBuffer& cells, ScreenPlacement& placement) {
  if (data.size() < kScreenHeadBytes || data.size() > kDataBufferBytes) {
    return kScreenMalformed;
  }
  // Row and column fall back separately, so a caller may give one and keep the stored other.
  const int top_row = row != 0 ? row : data[0];
  const int left_col = col != 0 ? col : data[1];
  const int width = data[2];
  const int height = data[3];
  const bool has_palette = data[4] != 0;
  // The screen is painted without clipping, so one that does not fit is refused whole.
  if (width < 1 || height < 1 || top_row < 1 || left_col < 1 ||
      top_row + height - 1 > kScreenRows || left_col + width - 1 > adapter.columns) {
    return kScreenMalformed;
  }
  const size_t cell_count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (cell_count > kCellBufferCells) {
    return kScreenMalformed;
  }
  size_t planes_offset = kScreenHeadBytes;
  std::span<const uint8_t> palette;
  if (has_palette) {
    if (data.size() < kScreenHeadBytes + kPaletteEntries) {
      return kScreenMalformed;
    }
    palette = data.subspan(kScreenHeadBytes, kPaletteEntries);
    planes_offset += kPaletteEntries;
  }

  const std::span<uint8_t> all_cells(cells.bytes.data(), cell_count * 2);
  const PlaneDecode characters = DecodePlane(data.subspan(planes_offset), all_cells, cell_count);
  // Too few bytes are refused as well, since the remaining cells would keep what the buffer held
  // before.
  if (!characters.ok || characters.bytes_output != cell_count) {
    return kScreenMalformed;
  }
  // next_offset counts from the start of the character plane, hence the sum. Starting at byte 1
  // leaves 2n - 1 bytes, still enough for n attributes.
  const PlaneDecode attributes = DecodePlane(data.subspan(planes_offset + characters.next_offset),
                                             all_cells.subspan(1), cell_count);
  if (!attributes.ok || attributes.bytes_output != cell_count) {
    return kScreenMalformed;
  }
  if (has_palette) {
    for (size_t i = 1; i < all_cells.size(); i += 2) {
      const uint8_t code = all_cells[i];
      // With a palette the plane holds codes from 1 to 20: code 3 becomes palette[2], and 0 would
      // index before the start.
      if (code < 1 || code > kPaletteEntries) {
        return kScreenMalformed;
      }
      all_cells[i] = palette[code - 1];
    }
  }
  placement = {top_row, left_col, width, height};
  return 0;
}

void PaintCells(const CellBuffer& cells, const ScreenPlacement& placement,
                const AdapterInfo& adapter) {
  // Every adapter of this platform takes a row as one block copy: there is no retrace to wait for.
  const size_t row_bytes = static_cast<size_t>(placement.width) * 2;
  // The source rows are packed, while video rows lie a full adapter row apart: 160 bytes at 80
  // columns.
  const size_t stride_bytes = static_cast<size_t>(adapter.columns) * 2;
  size_t offset_bytes = CellOffsetBytes(placement.top_row, placement.left_col, adapter.columns);
  const uint8_t* source = cells.bytes.data();
  for (int r = 0; r < placement.height; ++r) {
    StoreVideoBytes(offset_bytes, source, row_bytes);
    source += row_bytes;
    offset_bytes += stride_bytes;
  }
}

}  // namespace mb
