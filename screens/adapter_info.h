#pragma once

#include <cstddef>
#include <cstdint>

namespace mb {

// The video memory segments of a monochrome and of a colour adapter.
inline constexpr uint16_t kMonochromeSegment = 0xB000;
inline constexpr uint16_t kColourSegment = 0xB800;

// The display adapter as the first display found it.
struct AdapterInfo {
  uint16_t video_segment = kColourSegment;
  uint16_t status_port = 0;  // CRT status port polled before each cell; 0 for no waiting
  uint16_t columns = 80;     // character columns of the video mode
};

// The adapter for an equipment byte and a column count. Bits 4 and 5 both set mean monochrome;
// the colour adapter of this platform behaves as an EGA or VGA, so nothing ever waits for retrace.
AdapterInfo DetectAdapter(uint8_t equipment_byte, int columns);

// The adapter detected from the console at the first call and kept for the rest of the run.
const AdapterInfo& CurrentAdapter();

// The byte offset in video memory of the cell at a 1-based row and column on `columns` columns.
constexpr size_t CellOffsetBytes(int row, int col, int columns) {
  return (static_cast<size_t>(row - 1) * static_cast<size_t>(columns) +
          static_cast<size_t>(col - 1)) *
         2;
}

}  // namespace mb
