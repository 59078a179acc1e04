#include "screens/display_screen.h"

#include "screens/adapter_info.h"
#include "screens/screen_cells.h"
#include "screens/screen_library.h"

namespace mb {

void DisplayScreen(int16_t row, int16_t col, int16_t n, int16_t& status) {
  if (!ScreenLibraryIsOpen()) {
    status = kLibraryNotFound;
    return;
  }
  int32_t data_size_bytes = 0;
  if (!FindScreenRecord(n, data_size_bytes)) {
    status = kScreenNotFound;
    return;
  }
  ReadScreenData(data_size_bytes, status);
  if (status != 0) {
    return;
  }
  const AdapterInfo& adapter = CurrentAdapter();
  // Static so that no display allocates; everything is decoded and checked before a cell is
  // stored, so a bad screen leaves the grid untouched.
  static CellBuffer cells;
  ScreenPlacement placement;
  status = DecodeScreen(ScreenDataBuffer().first(static_cast<size_t>(data_size_bytes)), row, col,
                        adapter, cells, placement);
  if (status != 0) {
    return;
  }
  PaintCells(cells, placement, adapter);
}

}  // namespace mb
