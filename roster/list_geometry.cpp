#include "roster/list_geometry.h"

#include <algorithm>

#include "platform/pc/console.h"

namespace mb {

ListGeometry ListGeometryFor(int rows, int cols) {
  ListGeometry geometry;
  geometry.rows = std::max(rows, kScreenRows);
  geometry.cols = std::max(cols, kScreenCols);
  // Frame, heads and rule above the list; bottom frame, key line and status line below it.
  geometry.status_row = geometry.rows;
  geometry.key_row = geometry.rows - 1;
  geometry.bottom_frame_row = geometry.rows - 2;
  geometry.list_rows = geometry.bottom_frame_row - geometry.list_top;
  const int extra = geometry.cols - kScreenCols;
  const int wider = std::min(extra, kMaxStudentWidth - geometry.student_width);
  geometry.student_width += wider;
  geometry.average_col += wider;
  geometry.grade_col += wider;
  // The grade column runs to the frame, so the rest of the width is its blank tail.
  geometry.grade_width += extra - wider;
  return geometry;
}

ListGeometry CurrentListGeometry() {
  return ListGeometryFor(ConsoleRows(), ConsoleCols());
}

}  // namespace mb
