/*
 * Checks how a user moves between the fields of a form. The FormMoves tests call the row and
 * corner searches directly on a layout, while the FSINPUT tests play scripted keys through a
 * headless console and look at the field, cursor and exit key left behind. Keys and buzzes belong
 * to that shared console, so it is installed anew before each FSINPUT call. A script that runs out
 * without an exit key ends the call with an empty exit key.
 */
#include "forms/form_navigator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form_moves.h"
#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "support/key_script.h"

namespace mb {
namespace {

using namespace test::keys;

// A small form built field by field; element 0 of every sequence is unused.
struct TestForm {
  std::vector<std::string> values{""};
  std::vector<int16_t> rows{0};
  std::vector<int16_t> cols{0};
  std::vector<std::string> masks{""};

  // Grows all four sequences together, so that one index means the same field in each; returns the
  // form for chaining.
  TestForm& Add(int16_t row, int16_t col, std::string mask) {
    values.emplace_back();
    rows.push_back(row);
    cols.push_back(col);
    masks.push_back(std::move(mask));
    return *this;
  }
  int16_t Count() const { return static_cast<int16_t>(rows.size() - 1); }
  FormLayout Layout() const { return FormLayout{Count(), rows, cols, masks}; }
};

// Where the navigator left the user.
struct NavResult {
  int field = 0;
  int cursor = 0;
  KeyString exit_key;
  int buzzes = 0;
};

// The console must be installed first, since that queues the keys, and its buzz count is read
// after the call. The cursor goes in as 0, so a result of 1 was set by FSINPUT.
NavResult Navigate(TestForm& form, int start, const std::vector<KeyString>& keys) {
  InstallHeadless(keys);
  NavResult result;
  auto field = static_cast<int16_t>(start);
  int16_t cursor = 0;
  FSINPUT(form.Count(), form.values, form.rows, form.cols, form.masks, field, cursor,
          result.exit_key);
  result.field = field;
  result.cursor = cursor;
  result.buzzes = Headless().buzz_count;
  return result;
}

// Row 2: fields 1 (col 10, 3 wide) and 2 (col 40); row 4 empty; row 5: fields 3 (col 14),
// 4 (col 6), 5 (col 12), 6 (col 10); row 7: field 7 (col 8, 1 wide); row 9: fields 8 (col 12)
// and 9 (col 4).
TestForm SearchForm() {
  TestForm form;
  form.Add(2, 10, "999").Add(2, 40, "99");
  form.Add(5, 14, "99").Add(5, 6, "99").Add(5, 12, "99").Add(5, 10, "99");
  form.Add(7, 8, "9");
  form.Add(9, 12, "99").Add(9, 4, "99");
  return form;
}

struct RowCase {
  const char* name;
  int current;
  int step;
  int want;
};

const RowCase kRowCases[] = {
    {"a field beginning within the columns wins, the first in field order", 1, +1, 5},
    {"the nearest first column wins", 2, +1, 3},
    {"equal distances go to the lowest number", 7, +1, 8},
    {"equal distances upwards too", 7, -1, 4},
    {"a row without fields is passed over upwards", 6, -1, 1},
    {"the top row stays", 1, -1, 1},
    {"the bottom row stays", 9, +1, 9},
};

// Field 1 covers columns 10 to 12, so in row 5 both field 5 (col 12) and field 6 (col 10) begin
// within it, and 5 wins by order despite 6 being straight below. From field 7 (col 8) upwards,
// fields 4 (col 6) and 6 (col 10) are both 2 away, so 4 wins.
TEST(FormMoves, FieldInNextRow) {
  const TestForm form = SearchForm();
  const FormLayout layout = form.Layout();
  const RowRange range = PlacedRowRange(layout);
  EXPECT_EQ(range.top, 2);
  EXPECT_EQ(range.bottom, 9);
  for (const RowCase& c : kRowCases) {
    EXPECT_EQ(FieldInNextRow(layout, range, c.current, c.step), c.want) << c.name;
  }
}

// Columns 5 and 30 each occur twice, in fields 2 and 3 and in fields 4 and 5. The field passed
// last is never the answer, so handing it back would fail.
TEST(FormMoves, FirstAndLastFieldsTakeTheLowestNumberOnEqualColumns) {
  TestForm form;
  form.Add(3, 20, "9").Add(3, 5, "9").Add(3, 5, "9").Add(9, 30, "9").Add(9, 30, "9");
  form.Add(9, 1, "9").Add(1, 40, "");
  const FormLayout layout = form.Layout();
  const RowRange range = PlacedRowRange(layout);
  EXPECT_EQ(range.top, 3) << "a field with an empty mask has no row";
  EXPECT_EQ(FirstFieldOfTopRow(layout, range, 6), 2);
  EXPECT_EQ(LastFieldOfBottomRow(layout, range, 1), 4);
}

// Only fields 2 and 5 have a row, a column and an editable mask. Enter from 5 therefore passes 6,
// wraps to 1 and passes that too before it stops at 2. Enter and Esc only move here; they do not
// end the call.
TEST(FSINPUT, StepsAndWrapsPastFieldsWithoutAPlace) {
  TestForm form;
  form.Add(0, 5, "99").Add(3, 5, "99").Add(3, 0, "99").Add(4, 5, "   ").Add(5, 5, "99");
  form.Add(6, 5, "");
  struct Case {
    const char* name;
    int start;
    std::vector<KeyString> keys;
    int want_field;
  };
  const Case cases[] = {
      {"start 0 goes to the first placed field", 0, {}, 2},
      {"start on a field without a place takes the next placed one", 3, {}, 5},
      {"start beyond the count wraps to the first placed field", 40, {}, 2},
      {"a start below 0 wraps to the unplaced last field and on to the first placed", -3, {}, 2},
      {"Enter skips fields without column or editable mask", 2, {kEnter}, 5},
      {"Enter from the last placed field wraps past the unplaced first", 5, {kEnter}, 2},
      {"Esc from the first placed field wraps past the unplaced last", 2, {kEsc}, 5},
  };
  for (const Case& c : cases) {
    const NavResult got = Navigate(form, c.start, c.keys);
    EXPECT_EQ(got.field, c.want_field) << c.name;
    EXPECT_EQ(got.exit_key, "") << c.name;
    EXPECT_EQ(got.buzzes, 0) << c.name;
  }
}

// Only 0 is read as field 1; every other start is a step back and a move by step, so starts
// outside the form wrap the way Enter does.
TEST(FSINPUT, StartsWhereAStepBackAndAMoveLead) {
  // With nine fields, a start of 10 steps back to 9 and forward to 10, which is past the end and
  // becomes 1. A start of -1 goes to -2 and back to -1, which is below 1 and becomes 9.
  TestForm form = SearchForm();
  struct Case {
    const char* name;
    int start;
    int want_field;
  };
  const Case cases[] = {
      {"0 means field 1", 0, 1},
      {"a field of the form is the start", 4, 4},
      {"the last field is the start", 9, 9},
      {"one beyond the count wraps to field 1", 10, 1},
      {"the largest start wraps to field 1", 32767, 1},
      {"-1 wraps to the last field", -1, 9},
      {"-3 wraps to the last field", -3, 9},
      {"the smallest start wraps to the last field", -32768, 9},
  };
  for (const Case& c : cases) {
    const NavResult got = Navigate(form, c.start, {});
    EXPECT_EQ(got.field, c.want_field) << c.name;
    EXPECT_EQ(got.cursor, 1) << c.name;
  }
}

TEST(FSINPUT, FormWithoutPlacedFieldReturnsAtOnce) {
  TestForm form;
  form.Add(0, 5, "99").Add(3, 5, "  ").Add(4, 0, "9");
  const NavResult got = Navigate(form, 1, {kEnter, kF1});
  EXPECT_EQ(got.exit_key, "");
  EXPECT_EQ(got.field, 1);
  // Both keys are still queued, so the call returned before reading one. This must be checked
  // before the next Navigate, which installs a new console.
  EXPECT_EQ(PendingKeys(), 2u);

  TestForm empty;
  EXPECT_EQ(Navigate(empty, 0, {kF1}).exit_key, "");
}

// Calls FSINPUT directly because Navigate would pass the true count. Three Enters go 1, 2, 1, 2,
// so wrapping follows the two fields present and not the 50 claimed.
TEST(FSINPUT, CountBeyondTheSequencesReadsOnlyWhatIsThere) {
  TestForm form;
  form.Add(3, 5, "9").Add(4, 5, "9");
  InstallHeadless({kEnter, kEnter, kEnter, kF1});
  int16_t field = 1;
  int16_t cursor = 1;
  KeyString exit_key;
  FSINPUT(50, form.values, form.rows, form.cols, form.masks, field, cursor, exit_key);
  EXPECT_EQ(exit_key, kF1);
  EXPECT_EQ(field, 2);
}

// Up, Down, PgUp and PgDn that find no other field leave the cursor alone and do not buzz. In the
// PgUp case the first press goes from field 4 to field 1, Right moves to 2, and the second press
// stays there.
TEST(FSINPUT, CursorIsKeptOnlyWhenTheFieldStays) {
  TestForm form = SearchForm();
  struct Case {
    const char* name;
    int start;
    std::vector<KeyString> keys;
    int want_field;
    int want_cursor;
  };
  const Case cases[] = {
      {"Up at the top keeps the cursor", 1, {kRight, kRight, kUp}, 1, 3},
      {"Down at the bottom keeps the cursor", 8, {kRight, kDown}, 8, 2},
      {"PgUp in the first field keeps the cursor", 4, {kPgUp, kRight, kPgUp}, 1, 2},
      {"Down to another field starts at 1", 1, {kRight, kDown}, 5, 1},
      {"PgDn to another field starts at 1", 1, {kRight, kPgDn}, 8, 1},
  };
  for (const Case& c : cases) {
    const NavResult got = Navigate(form, c.start, c.keys);
    EXPECT_EQ(got.field, c.want_field) << c.name;
    EXPECT_EQ(got.cursor, c.want_cursor) << c.name;
    EXPECT_EQ(got.buzzes, 0) << c.name;
  }
}

// Right puts the cursor on 2 first, so the final 1 shows that Enter entered the field afresh,
// unlike an Up that stays put.
TEST(FSINPUT, SingleFieldFormMovesOntoItself) {
  TestForm form;
  form.Add(4, 4, "999");
  const NavResult got = Navigate(form, 1, {ExtendedKey(scan::kRight), kEnter, ExtendedKey(59)});
  EXPECT_EQ(got.field, 1);
  EXPECT_EQ(got.cursor, 1) << "Enter is a move by step, which starts the field at 1";
  EXPECT_EQ(got.exit_key, ExtendedKey(59));
}

}  // namespace
}  // namespace mb
