#include "roster/list_geometry.h"

#include <algorithm>

#include "class/record_name.h"
#include "platform/pc/console.h"

namespace mb {

ListGeometry ListGeometryFor(int rows, int cols) {
  ListGeometry geometry;
  geometry.rows = std::max(rows, kRosterLeastRows);
  geometry.cols = std::max(cols, kScreenCols);
  // Frame, heads and rule above the list; bottom frame, key line and status line below it.
  geometry.status_row = geometry.rows;
  geometry.key_row = geometry.rows - 1;
  geometry.bottom_frame_row = geometry.rows - 2;
  geometry.list_rows = geometry.bottom_frame_row - geometry.list_top;
  int extra = geometry.cols - kScreenCols;
  const int record_wider =
      std::min(extra, static_cast<int>(kMaxRecordNameLength) - geometry.record_width);
  geometry.record_width += record_wider;
  extra -= record_wider;
  const int wider = std::min(extra, kMaxStudentWidth - geometry.student_width);
  geometry.student_width += wider;
  const int shift = record_wider + wider;
  geometry.student_col += record_wider;
  geometry.average_col += shift;
  geometry.to_date_col += shift;
  geometry.grade_col += shift;
  // The grade column runs to the frame, so the rest of the width is its blank tail.
  geometry.grade_width += extra - wider;
  return geometry;
}

ListGeometry CurrentListGeometry() {
  return ListGeometryFor(ConsoleRows(), ConsoleCols());
}

}  // namespace mb
