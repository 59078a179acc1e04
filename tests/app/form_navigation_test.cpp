/*
 * Runs the form navigator FSINPUT over scripted keys on a headless console, then checks where it
 * stopped, what it stored and what the screen shows. Run passes the start field in and collects
 * the field, cursor and exit key that come back. A script that runs out ends the navigator with an
 * empty exit key, while F1 or F10 ends it with that key. The last test calls FSINPUT itself, to
 * choose the incoming cursor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form_navigator.h"
#include "grading/field_table.h"
#include "grading/grade_record.h"
#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "support/key_script.h"

namespace mb {
namespace {

using namespace test::keys;

// The grade form with a fresh record, run by a key script.
class FormNavigation : public ::testing::Test {
 protected:
  struct Result {
    int field = 0;
    int cursor = 0;
    KeyString exit_key;
    int buzzes = 0;
  };

  Result Run(int start, const std::vector<KeyString>& keys) {
    InstallHeadless(keys);
    SetTextColours(15, 1);
    const FieldColumns& table = FieldTableColumns();
    Result result;
    auto field = static_cast<int16_t>(start);
    int16_t cursor = 0;
    // Field and cursor are input and output at once: the navigator leaves its final position in
    // them. The cursor goes in as 0, so the 1 that many cases expect must come from the navigator.
    FSINPUT(kFieldCount, record_.value, table.rows, table.cols, table.masks, field, cursor,
            result.exit_key);
    result.field = field;
    result.cursor = cursor;
    result.buzzes = Headless().buzz_count;
    return result;
  }

  // Shared by the Run calls of one test, so typed text would carry over into the next run; the
  // scripts of kMoveCases hold movement keys only.
  GradeRecord record_;
};

struct MoveCase {
  const char* name;
  int start;
  std::vector<KeyString> keys;
  int want_field;
  int want_cursor;
};

// Each script ends inside the field it leads to, so the navigator returns from there.
const std::vector<MoveCase> kMoveCases = {
    {"start at 6", 6, {}, 6, 1},
    {"start at 0 means field 1", 0, {}, 1, 1},
    {"Enter at 102 wraps to 1", 102, {kEnter}, 1, 1},
    {"Esc at 1 wraps to 102", 1, {kEsc}, 102, 1},
    {"Enter steps to the next field", 6, {kEnter}, 7, 1},
    {"Esc steps to the previous field", 6, {kEsc}, 5, 1},
    {"Up from 6 passes row 7 and lands in 2", 6, {kUp}, 2, 1},
    {"Down from 2 lands in 8", 2, {kDown}, 8, 1},
    {"Down from 86 lands in 25, passing 87", 86, {kDown}, 25, 1},
    {"Up from 1 stays with the cursor where it was", 1, {kRight, kRight, kUp}, 1, 3},
    {"Down from 102 stays", 102, {kRight, kDown}, 102, 2},
    {"Down from 76 lands on the nearest cut-off", 76, {kDown}, 91, 1},
    {"Up from 90 lands in the name", 90, {kUp}, 1, 1},
    {"PgUp from 6", 6, {kPgUp}, 1, 1},
    {"PgUp from 50", 50, {kPgUp}, 1, 1},
    {"PgUp from 102", 102, {kPgUp}, 1, 1},
    {"PgUp from 1 keeps the cursor", 1, {kRight, kPgUp}, 1, 2},
    {"PgDn from 1", 1, {kPgDn}, 102, 1},
    {"PgDn from 40", 40, {kPgDn}, 102, 1},
    {"PgDn from 89", 89, {kPgDn}, 102, 1},
    {"PgDn from 91", 91, {kPgDn}, 102, 1},
};

TEST_F(FormNavigation, MovesBetweenFields) {
  for (const MoveCase& c : kMoveCases) {
    const Result got = Run(c.start, c.keys);
    EXPECT_EQ(got.field, c.want_field) << c.name;
    EXPECT_EQ(got.cursor, c.want_cursor) << c.name;
    EXPECT_EQ(got.exit_key, "") << c.name;
    EXPECT_EQ(got.buzzes, 0) << c.name;
  }
}

TEST_F(FormNavigation, StartShowsTheFieldBeingEdited) {
  Run(6, {});
  // B1h fills the three cells of an empty field under edit. Once the field is left, spaces take
  // its place, hence the "85 " of the next test.
  EXPECT_EQ(ScreenText(8, 6, 3), "\xB1\xB1\xB1") << "field 6 is edited at row 8, column 6";
  EXPECT_EQ(Console().cursor_row, 8);
  EXPECT_EQ(Console().cursor_col, 6);
}

TEST_F(FormNavigation, EscKeepsTypedText) {
  const Result got = Run(6, {CharKey('8'), CharKey('5'), kEsc});
  EXPECT_EQ(record_.value[6], "85");
  EXPECT_EQ(got.field, 5);
  EXPECT_EQ(ScreenText(8, 6, 3), "85 ");
}

TEST_F(FormNavigation, F10InField40ReturnsThere) {
  record_.value[40] = "7";
  // The 9 typed at cursor 1 replaces the old 7 and moves the cursor to 2; Right makes it 3, and
  // F10 hands that back.
  const Result got = Run(40, {CharKey('9'), kRight, kF10});
  EXPECT_EQ(got.field, 40);
  EXPECT_EQ(got.exit_key, ExtendedKey(68));
  EXPECT_EQ(got.cursor, 3);
  EXPECT_EQ(record_.value[40], "9");
  EXPECT_EQ(PendingKeys(), 0u);
  EXPECT_FALSE(Console().cursor_visible) << "the text cursor is left hidden";
}

TEST_F(FormNavigation, TypicalEditStoresEveryFieldLeft) {
  const Result got = Run(6, {CharKey('8'), CharKey('5'), kEnter, CharKey('9'), kDown, CharKey('1'),
                             kUp, ExtendedKey(scan::kF1)});
  EXPECT_EQ(record_.value[6], "85");
  EXPECT_EQ(record_.value[7], "9");
  EXPECT_EQ(record_.value[17], "1");
  EXPECT_EQ(got.field, 7) << "Up from 17 goes back to 7";
  EXPECT_EQ(got.exit_key, ExtendedKey(scan::kF1));
  // Nine cells from column 6: field 6 with its 85, a gap, then field 7 from column 11 with its 9.
  EXPECT_EQ(ScreenText(8, 6, 9), "85   9   ");
}

TEST_F(FormNavigation, PassingTheFieldBackResumesThere) {
  const FieldColumns& table = FieldTableColumns();
  InstallHeadless({});
  int16_t field = 42;
  // Neither 0 nor the expected 1, so an incoming cursor that was kept would show.
  int16_t cursor = 2;
  KeyString exit_key;
  FSINPUT(kFieldCount, record_.value, table.rows, table.cols, table.masks, field, cursor, exit_key);
  EXPECT_EQ(field, 42);
  EXPECT_EQ(cursor, 1) << "every start puts the cursor at 1";
}

}  // namespace
}  // namespace mb
