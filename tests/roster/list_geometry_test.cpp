/*
 * Checks where ListGeometryFor puts the rows and columns of the class list for a given terminal
 * size. Each case gives a size and the numbers expected; the loop also checks how the columns
 * join, so that a changed width cannot leave a gap or an overlap.
 */
#include "roster/list_geometry.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

TEST(ListGeometryTest, TheListTakesEveryRowAndTheNameColumnTheWidth) {
  struct Case {
    const char* what;
    int rows;
    int cols;
    int list_rows;
    int status_row;
    int record_width;
    int student_width;
    int grade_col;
    int grade_width;
  };
  // The list has six rows fewer than the screen. Columns beyond 80 go first to the record name, up
  // to 20, then to the student, up to 40, then to the grade. At 100 columns the 20 extra are split
  // 4, 15 and 1: 16 becomes 20, 25 becomes 40 and 17 becomes 18.
  const Case cases[] = {
      {"the least size, where many terminals open", 24, 80, 18, 24, 16, 25, 62, 17},
      {"MARKBOOK's size", 25, 80, 19, 25, 16, 25, 62, 17},
      {"below the least is taken as it", 20, 60, 18, 24, 16, 25, 62, 17},
      {"taller", 50, 80, 44, 50, 16, 25, 62, 17},
      {"a little wider: to the record name first", 25, 82, 19, 25, 18, 25, 64, 17},
      {"wider: the record name whole, the rest to the name", 25, 90, 19, 25, 20, 31, 72, 17},
      {"wider than the name needs: the rest to the grade", 50, 100, 44, 50, 20, 40, 81, 18},
      {"very wide", 60, 200, 54, 60, 20, 40, 81, 118},
  };
  for (const Case& c : cases) {
    const ListGeometry at = ListGeometryFor(c.rows, c.cols);
    EXPECT_EQ(at.list_rows, c.list_rows) << c.what;
    EXPECT_EQ(at.status_row, c.status_row) << c.what;
    EXPECT_EQ(at.key_row, c.status_row - 1) << c.what;
    EXPECT_EQ(at.bottom_frame_row, at.list_top + at.list_rows) << c.what;
    EXPECT_EQ(at.record_width, c.record_width) << c.what;
    EXPECT_EQ(at.student_width, c.student_width) << c.what;
    EXPECT_EQ(at.grade_col, c.grade_col) << c.what;
    EXPECT_EQ(at.grade_width, c.grade_width) << c.what;
    // The columns follow each other as at 80 x 25 and the grade ends inside the frame.
    EXPECT_EQ(at.student_col, at.record_col + at.record_width + 1) << c.what;
    EXPECT_EQ(at.average_col, at.student_col + at.student_width + 1) << c.what;
    EXPECT_EQ(at.to_date_col, at.average_col + at.average_width + 1) << c.what;
    EXPECT_EQ(at.grade_col, at.to_date_col + at.to_date_width + 1) << c.what;
    // Uses the geometry's own cols, since a terminal of 60 columns is laid out as 80. There the
    // grade covers columns 62 to 78, and 62 + 17 is 79.
    EXPECT_EQ(at.grade_col + at.grade_width, at.cols - 1) << c.what;
  }
}

}  // namespace
}  // namespace mb
