/*
 * Tests roster's mark sheet in two ways: the layout and scrolling arithmetic on plain values, then
 * whole runs driven by scripted keys. Each key script starts in the student list and opens the
 * sheet with m. A run gets a fresh headless console, so only the record files carry over from one
 * run to the next. Results are read from the screen as the run left it, or from the records on
 * disk once s has saved them.
 */
#include "roster/sheet_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/headless.h"
#include "records/record_file.h"
#include "roster/roster_keys_fixture.h"

namespace mb {
namespace {

using namespace test::keys;

constexpr int kFirstRow = 4;  // the sheet's first student row

TEST(SheetGeometry, FillsTheGridFrom80By24) {
  struct Case {
    int rows;
    int cols;
    int list_rows;
    int status_row;
    int name_width;
    int cell_count;
  };
  const Case cases[] = {
      {24, 80, 18, 24, 16, 8},  // the smallest size
      {25, 80, 19, 25, 16, 8},
      {50, 100, 44, 50, 25, 10},  // the name grows first, up to field 1's 25
      {40, 147, 34, 40, 25, 20},  // a whole period
      {60, 450, 54, 60, 25, 80},  // every slot
  };
  for (const Case& c : cases) {
    const SheetGeometry at = SheetGeometryFor(c.rows, c.cols);
    const std::string what = std::to_string(c.cols) + " x " + std::to_string(c.rows);
    EXPECT_EQ(at.list_rows, c.list_rows) << what;
    EXPECT_EQ(at.status_row, c.status_row) << what;
    EXPECT_EQ(at.key_row, c.rows - 1) << what;
    EXPECT_EQ(at.name_width, c.name_width) << what;
    EXPECT_EQ(at.cell_count, c.cell_count) << what;
    // At 80 columns the cells start at 19, so eight of width 5 end before column 59, clear of the
    // averages.
    EXPECT_LE(at.first_cell_col + at.cell_count * kCellWidth, at.average_col) << what;
    EXPECT_EQ(at.final_col + 6, c.cols) << what << ": the final average ends at the frame";
    EXPECT_EQ(at.to_date_col + 8, at.final_col) << what << ": the standing to date beside it";
  }
}

// Slots count from 0, twenty to a period, so slot 39 ends period 2 and eight cells put the first
// at 39 - 7 = 32. With all periods on, slot 79 gives 72. Row 40 is clamped to 29, the last of 30
// students, and 19 list rows then put the top at 11.
TEST(SheetGeometry, TheCursorStaysInItsPeriodAndInSight) {
  const SheetGeometry at = SheetGeometryFor(25, 80);
  SheetView view;
  view.slot = 39;  // P2.20
  RevealCursor(view, at, 5);
  EXPECT_EQ(FirstViewSlot(view), 20);
  EXPECT_EQ(LastViewSlot(view), 39);
  EXPECT_EQ(view.first_slot, 32) << "the last eight of period 2 in sight";
  view.all_periods = true;
  view.slot = 79;
  view.row = 40;
  RevealCursor(view, at, 30);
  EXPECT_EQ(view.first_slot, 72);
  EXPECT_EQ(view.row, 29);
  EXPECT_EQ(view.top, 11);
}

class SheetKeysTest : public test::RosterKeysTest {
 protected:
  // Field 2 weights period 1, field 6 is P1.1 and field 26, twenty further on, is P2.1. Only
  // period 1 has weight, so ann's 90 leaves her standing at 0, below bob's 50.
  void SetUp() override {
    RosterKeysTest::SetUp();
    GradeRecord ann = Named("Lee, Ann");
    ann.value[2] = "100";
    ann.value[6] = "0";
    ann.value[26] = "90";
    WriteRecord("records/", "ann", ann);
    GradeRecord bob = Named("Ng, Bob");
    bob.value[2] = "100";
    bob.value[6] = "50";
    WriteRecord("records/", "bob", bob);
  }

  // `cell` counts from the left of the screen, not from slot 0. Column 19 holds only for the
  // 16-wide name of an 80-column window.
  static std::string Cell(int list_row, int cell) {
    return ScreenText(kFirstRow + list_row, 19 + 5 * cell, 4);
  }

  // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value.
  static GradeRecord OnDisk(const char* name) {
    GradeRecord record;
    EXPECT_TRUE(LoadRecord("records/", name, record).ok);
    return record;
  }
};

TEST_F(SheetKeysTest, AnEmptyCellAndAZeroLookDifferent) {
  Run({CharKey('m')});
  EXPECT_EQ(Cell(0, 0), "   0");
  EXPECT_EQ(Cell(0, 1), "   \xFA");
  EXPECT_EQ(ScreenText(3, 19, 4), "P1.1");
  EXPECT_EQ(ScreenText(3, 67, 7), "To date");
  EXPECT_EQ(ScreenText(kFirstRow, 66, 8), "       0") << "ann's one score, 0";
  // Nine slots on, the cells have scrolled: P1.10 is the last one in sight.
  Run({CharKey('m'), kTab, kTab, kTab, kTab, kTab, kTab, kTab, kTab, kTab});
  EXPECT_EQ(ScreenText(3, 19 + 5 * 7, 4), "1.10") << "P1.10 without its P";
}

// Enter stores 75 and moves down to bob, whose 50 becomes 6 when Tab stores it.
TEST_F(SheetKeysTest, KeysTypeStoreAndSaveDownAColumn) {
  const RosterEnd end = Run({CharKey('m'), CharKey('7'), CharKey('5'), kEnter, CharKey('6'), kTab,
                             CharKey('s'), CharKey('q'), CharKey('q')});
  EXPECT_EQ(end.kind, RosterEndKind::kQuit);
  EXPECT_EQ(OnDisk("ann").value[6], "75") << "typing replaced the 0";
  EXPECT_EQ(OnDisk("bob").value[6], "6");
}

// The order and the find of the list work in the sheet: sorted by average, the cursor's student
// stays chosen; a find moves to the student.
TEST_F(SheetKeysTest, OrderAndFindWorkInTheSheet) {
  Run({CharKey('m'), CharKey('o')});
  EXPECT_EQ(ScreenText(kFirstRow, 3, 7), "Ng, Bob") << "by average: 50 above 0";
  std::vector<KeyString> keys = {CharKey('m'), CharKey('o'), CharKey('/'), CharKey('l'),
                                 CharKey('e'), CharKey('e'), kEnter,       CharKey('9'),
                                 kEnter,       CharKey('s'), CharKey('q'), CharKey('q')};
  EXPECT_EQ(Run(keys).kind, RosterEndKind::kQuit);
  EXPECT_EQ(OnDisk("ann").value[6], "9") << "the find chose ann";
  EXPECT_EQ(OnDisk("bob").value[6], "50");
}

// Ctrl-C in one of the sheet's prompts comes back to the sheet, which asks about the unsaved
// mark before roster quits: S there saves it.
TEST_F(SheetKeysTest, CtrlCInAPromptAsksAboutUnsavedMarks) {
  const KeyString ctrl_c = CharKey(3);
  for (const KeyString& prompt : {CharKey('/'), CharKey('f'), CharKey('c')}) {
    // Rewritten without marks on each pass, so a 7 saved by the pass before can't satisfy the
    // check.
    WriteRecord("records/", "ann", Named("Lee, Ann"));
    Run({CharKey('m'), CharKey('7'), kEnter, kUp, prompt, ctrl_c, CharKey('s')});
    EXPECT_EQ(OnDisk("ann").value[6], "7") << "prompt " << prompt;
  }
}

TEST_F(SheetKeysTest, PeriodsTurnAndAllEightyScroll) {
  Run({CharKey('m'), CharKey(']')});
  EXPECT_NE(RowText(1).find("period 2 of 4"), std::string::npos) << RowText(1);
  // ann's P2.1, now in the first cell.
  EXPECT_EQ(Cell(0, 0), "  90");
  Run({CharKey('m'), CharKey('a'), kCtrlLeft});
  EXPECT_NE(RowText(1).find("all periods"), std::string::npos) << RowText(1);
}

}  // namespace
}  // namespace mb
