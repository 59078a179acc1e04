/*
 * Lays out the grade form, giving each field its row, column and input mask. One array is filled
 * by field number, with the score grid worked out by formula and uneven positions read from short
 * lists; FieldTableColumns then copies it into parallel sequences.
 */
#include "grading/field_table.h"

#include "grading/field_numbers.h"

namespace mb {
namespace {

// "A" stores a letter in upper case, "?" takes any key and "9" only a digit. None of these codes
// is above 128, so the fields may be left blank.
constexpr const char* kNameMask = "A????????????????????????";
constexpr const char* kScoreMask = "999";
constexpr const char* kTextMask = "A??????????";
constexpr const char* kTwoDigitMask = "99";

constexpr std::array<FieldDef, kFieldCount + 1> BuildFieldTable() {
  std::array<FieldDef, kFieldCount + 1> table{};
  table[0] = FieldDef{0, 0, ""};
  table[field::kName] = FieldDef{3, 15, kNameMask};
  constexpr int16_t kWeightCols[4] = {17, 25, 33, 41};
  for (int i = 0; i < 4; ++i) {
    table[FieldIndex(field::kFirstWeight + i)] = FieldDef{6, kWeightCols[i], kScoreMask};
  }
  for (int score = field::kFirstScore; score <= field::kLastScore; ++score) {
    // Offset 0 (field 6) lands at row 8, column 6; offset 79 (field 85) at row 22, column 51.
    const int row = 8 + 2 * ((score - field::kFirstScore) / field::kScoresPerRow);
    const int col = 6 + 5 * ((score - field::kFirstScore) % field::kScoresPerRow);
    table[FieldIndex(score)] =
        FieldDef{static_cast<int16_t>(row), static_cast<int16_t>(col), kScoreMask};
  }
  constexpr int16_t kTextRows[4] = {8, 12, 16, 20};
  for (int i = 0; i < 4; ++i) {
    table[FieldIndex(field::kFirstPeriodText + i)] = FieldDef{kTextRows[i], 59, kTextMask};
  }
  table[field::kAdjustment] = FieldDef{6, 66, kTwoDigitMask};
  // The cut-offs stand where the printed grade scale puts them, in no regular steps.
  constexpr int16_t kCutOffCols[12] = {4, 9, 15, 21, 26, 32, 38, 43, 49, 55, 60, 66};
  for (int i = 0; i < field::kCutoffCount; ++i) {
    table[FieldIndex(field::kFirstCutoff + i)] = FieldDef{25, kCutOffCols[i], kTwoDigitMask};
  }
  return table;
}

}  // namespace

const std::array<FieldDef, kFieldCount + 1> FieldTable = BuildFieldTable();

const FieldColumns& FieldTableColumns() {
  // Built on the first call and kept, so spans over its arrays stay valid between calls.
  static const FieldColumns kColumns = [] {
    FieldColumns c;
    for (int field = 0; field <= kFieldCount; ++field) {
      const size_t at = FieldIndex(field);
      c.rows[at] = FieldTable[at].row;
      c.cols[at] = FieldTable[at].column;
      c.masks[at] = FieldTable[at].mask;
    }
    return c;
  }();
  return kColumns;
}

}  // namespace mb
