#pragma once

namespace mb {

// The fewest rows roster lays its screens out on: 80 x 24 is the size many terminals open at.
inline constexpr int kRosterLeastRows = 24;

// Where the parts of the roster screen stand on a grid of `rows` x `cols` (at least 24 x 80): the
// frame spans the whole grid, the list takes every row the frame, heads and foot leave, and width
// beyond 80 columns gives the record column back its full width, then widens the student's name
// column up to a sensible limit.
struct ListGeometry {
  int rows = 25;
  int cols = 80;
  int list_top = 4;  // first row of the list itself (kListTopRow)
  int list_rows = 19;
  int bottom_frame_row = 23;
  int key_row = 24;     // the keys named at the foot
  int status_row = 25;  // messages and prompts
  int record_col = 3;
  int record_width = 16;  // a longer name is cut, with a mark, at 80 columns
  int student_col = 20;
  int student_width = 25;
  int average_col = 46;
  int average_width = 7;
  int to_date_col = 54;
  int to_date_width = 7;
  int grade_col = 62;
  int grade_width = 17;
};

// The widest the student's name column grows: values written elsewhere may pass field 1's 25
// characters, but wider would only part the name from its average.
inline constexpr int kMaxStudentWidth = 40;

// The layout for a grid of `rows` x `cols`; smaller sizes are taken as 24 x 80.
ListGeometry ListGeometryFor(int rows, int cols);

// The layout for the console's grid as it stands.
ListGeometry CurrentListGeometry();

}  // namespace mb
