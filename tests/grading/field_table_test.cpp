/*
 * Checks where each screen field stands and which mask it has. Fields 6 to 85 are compared with a
 * formula, and fields 1 to 5 and 86 to 102 with a written list. The last test compares the arrays
 * of FieldTableColumns with the table itself, so a wrong table entry is caught by the first two
 * tests, not by that comparison. Moving a field means changing its expected place here too.
 */
#include "grading/field_table.h"

#include <gtest/gtest.h>

#include <string>

namespace mb {
namespace {

// Ten fields share a row, 5 columns apart, and rows are 2 apart. Field 27 is 21 places after field
// 6, so its row is 8 + 2 x 2 = 12 and its column 6 + 5 x 1 = 11.
TEST(FieldTable, ScoresFollowTheirGrid) {
  for (int field = 6; field <= 85; ++field) {
    const int row = 8 + 2 * ((field - 6) / 10);
    const int col = 6 + 5 * ((field - 6) % 10);
    EXPECT_EQ(FieldTable[field].row, row) << "field " << field;
    EXPECT_EQ(FieldTable[field].column, col) << "field " << field;
    EXPECT_STREQ(FieldTable[field].mask, "999") << "field " << field;
  }
  // Period k's two rows are 4k + 4 and 4k + 6.
  EXPECT_EQ(FieldTable[26].row, 12);
  EXPECT_EQ(FieldTable[85].row, 22);
  EXPECT_EQ(FieldTable[85].column, 51);
}

struct PlacedField {
  int field;
  int row;
  int col;
  const char* mask;
};

// These places are written out because they follow no single step: along row 25 the columns
// advance by 5 or 6.
TEST(FieldTable, OtherFieldsStandAsListed) {
  const PlacedField cases[] = {
      {1, 3, 15, "A????????????????????????"},
      {2, 6, 17, "999"},
      {3, 6, 25, "999"},
      {4, 6, 33, "999"},
      {5, 6, 41, "999"},
      {86, 8, 59, "A??????????"},
      {87, 12, 59, "A??????????"},
      {88, 16, 59, "A??????????"},
      {89, 20, 59, "A??????????"},
      {90, 6, 66, "99"},
      {91, 25, 4, "99"},
      {92, 25, 9, "99"},
      {93, 25, 15, "99"},
      {94, 25, 21, "99"},
      {95, 25, 26, "99"},
      {96, 25, 32, "99"},
      {97, 25, 38, "99"},
      {98, 25, 43, "99"},
      {99, 25, 49, "99"},
      {100, 25, 55, "99"},
      {101, 25, 60, "99"},
      {102, 25, 66, "99"},
  };
  for (const PlacedField& c : cases) {
    EXPECT_EQ(FieldTable[c.field].row, c.row) << "field " << c.field;
    EXPECT_EQ(FieldTable[c.field].column, c.col) << "field " << c.field;
    EXPECT_STREQ(FieldTable[c.field].mask, c.mask) << "field " << c.field;
  }
}

// Field numbers start at 1 in the table and the arrays alike. The last column a field covers is
// its column plus the mask length less 1: for field 85, 51 + 3 - 1 = 53.
TEST(FieldTable, ColumnsMatchTheTableAndMasksHaveNoBlank) {
  const FieldColumns& columns = FieldTableColumns();
  for (int field = 1; field <= kFieldCount; ++field) {
    EXPECT_EQ(columns.rows[field], FieldTable[field].row) << "field " << field;
    EXPECT_EQ(columns.cols[field], FieldTable[field].column) << "field " << field;
    EXPECT_EQ(columns.masks[field], FieldTable[field].mask) << "field " << field;
    const std::string mask = columns.masks[field];
    EXPECT_EQ(mask.find(' '), std::string::npos) << "field " << field;
    // Every field fits on its row.
    EXPECT_LE(FieldTable[field].column + static_cast<int>(mask.size()) - 1, 80)
        << "field " << field;
  }
}

}  // namespace
}  // namespace mb
