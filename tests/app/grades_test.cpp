/*
 * Checks ComputeGrades through what it leaves behind: the returned flag, the final average, the
 * record and the averages written on a headless console. The fixture opens a library of marker
 * screens, so a rejection can be followed on screen: averages first, then screen 15, a key wait
 * and screen 4. Weights that add up to 100, or are all zero, are accepted in these tests; other
 * sums are rejected. "Custom" in field 86 selects the scheme with one average for periods 1 to 3
 * and one for each row of period 4.
 */
#include "app/grades.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "screens/screen_library.h"
#include "support/class_folder_fixture.h"
#include "support/library_builder.h"
#include "support/record_builder.h"

namespace mb {
namespace {

using test::Periods;

// A1 = 80, A2 = 65, A3 = 95, A4 = 53, P123 = 82, R1 = 60, R2 = 40.
const Periods kStandard = {{
    {{"80", "90"}, {"70"}},
    {{"60", "70"}, {}},
    {{"90"}, {"100", "95"}},
    {{"50", "70"}, {"40"}},
}};

GradeRecord MakeRecord(const test::WeightTexts& weights, const Periods& periods,
                       const char* field86 = "") {
  return test::RecordWith(weights, periods, field86);
}

// One marker screen per number, each on its own row, so that the test sees which were painted.
std::vector<uint8_t> MarkerLibrary() {
  // Screen 15 goes on row 24 and the others on row 23, so that screen 4, painted after a
  // rejection, leaves the marker of screen 15 readable.
  std::vector<test::TestScreen> screens;
  for (int n = 1; n <= 25; ++n) {
    const std::string text = "SCREEN " + std::to_string(n);
    test::TestScreen screen = test::FilledScreen(static_cast<uint8_t>(n == 15 ? 24 : 23), 1,
                                                 static_cast<uint8_t>(text.size()), 1, ' ', 0x70);
    screen.characters = text;
    screens.push_back(screen);
  }
  return test::BuildLibrary(screens);
}

// The console pass: a headless console in a class folder holding a library of marker screens.
class ComputeGradesOnScreen : public test::ClassFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ClassFolderTest::SetUp());
    folder_.Write("markbook.slb", MarkerLibrary());
    InstallHeadless();
    int16_t status = 0;
    // The length 13 takes in the zero byte after the 12 characters of the name; opening cuts the
    // name at that byte.
    OpenScreenLibrary(std::string_view("markbook.slb\0", 13), status);
    ASSERT_EQ(status, 0);
    // White on blue gives the attribute 1 * 16 + 15 = 1Fh that the cell checks expect.
    SetTextColours(15, 1);
  }
};

TEST_F(ComputeGradesOnScreen, WritesTheAveragesInTheCurrentColours) {
  GradeRecord record = MakeRecord({"40", "30", "20", "10"}, kStandard);
  int16_t final_average = -1;
  ASSERT_TRUE(ComputeGrades(record, final_average));
  // (80 * 40 + 65 * 30 + 95 * 20 + 53 * 10) / 100 = 75.8, rounded to 76.
  EXPECT_EQ(final_average, 76);
  EXPECT_EQ(ScreenText(10, 65, 4), " 80 ");
  EXPECT_EQ(ScreenText(14, 65, 4), " 65 ");
  EXPECT_EQ(ScreenText(18, 65, 4), " 95 ");
  EXPECT_EQ(ScreenText(22, 65, 4), " 53 ");
  for (int col = 65; col <= 68; ++col) {
    EXPECT_EQ(CellAttribute(10, col), 0x1F) << "column " << col;
  }
  EXPECT_EQ(Headless().key_waits, 0);
}

TEST_F(ComputeGradesOnScreen, AnEmptyPeriodIsWrittenAsZero) {
  Periods periods = kStandard;
  periods[1] = {};
  GradeRecord record = MakeRecord({"40", "30", "20", "10"}, periods);
  int16_t final_average = 0;
  ASSERT_TRUE(ComputeGrades(record, final_average));
  // Reading starts one column early, at 64, to show that the text " 0 " begins at column 65 and
  // leaves its neighbour blank.
  EXPECT_EQ(ScreenText(14, 64, 5), "  0  ");
}

TEST_F(ComputeGradesOnScreen, UnweightedWritesNothing) {
  GradeRecord record = MakeRecord({"0", "0", "0", "0"}, {});
  int16_t final_average = -1;
  ASSERT_TRUE(ComputeGrades(record, final_average));
  EXPECT_EQ(final_average, 0);
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(RowText(row), std::string(80, ' ')) << "row " << row;
  }
}

// A rejection keeps what was written before the test on screen, then screen 15, one key, 4.
TEST_F(ComputeGradesOnScreen, RejectionAfterTheFourAverages) {
  FeedKeys({ExtendedKey(scan::kF1)});
  // The weights add up to 70. All four averages are still written, those of the zero-weight
  // periods too, because the sum is tested after them.
  GradeRecord record = MakeRecord({"40", "30", "0", "0"}, kStandard);
  const GradeRecord before = record;
  int16_t final_average = 12;
  EXPECT_FALSE(ComputeGrades(record, final_average));
  EXPECT_FALSE(StopRequested());
  EXPECT_EQ(final_average, 12);
  EXPECT_EQ(record.value, before.value);
  EXPECT_EQ(ScreenText(10, 65, 4), " 80 ");
  EXPECT_EQ(ScreenText(22, 65, 4), " 53 ");
  EXPECT_EQ(ScreenText(24, 1, 9), "SCREEN 15");
  EXPECT_EQ(ScreenText(23, 1, 8), "SCREEN 4");
  EXPECT_EQ(PendingKeys(), 0u);
  EXPECT_EQ(Headless().key_waits, 1);
}

TEST_F(ComputeGradesOnScreen, CustomRejectionAfterP123EmptiesField88) {
  FeedKeys({CharKey('x')});
  // 50 + 25 + 20 = 95 is rejected once P123 is on screen but before the row averages, so their
  // places on rows 20 and 22 stay blank.
  GradeRecord record = MakeRecord({"50", "25", "20", "0"}, kStandard, "Custom");
  record.value[88] = "period 3";
  int16_t final_average = 0;
  EXPECT_FALSE(ComputeGrades(record, final_average));
  EXPECT_EQ(record.value[88], "");
  EXPECT_EQ(ScreenText(10, 65, 4), " 82 ");
  EXPECT_EQ(ScreenText(20, 73, 4), "    ");
  EXPECT_EQ(ScreenText(22, 73, 4), "    ");
  EXPECT_EQ(ScreenText(24, 1, 9), "SCREEN 15");
  EXPECT_EQ(ScreenText(23, 1, 8), "SCREEN 4");
}

TEST_F(ComputeGradesOnScreen, CustomWritesTheRowAverages) {
  GradeRecord record = MakeRecord({"50", "25", "25", "0"}, kStandard, "Custom");
  record.value[88] = "period 3";
  int16_t final_average = 0;
  ASSERT_TRUE(ComputeGrades(record, final_average));
  // (82 * 50 + 60 * 25 + 40 * 25) / 100 = 66: P123 takes the first weight, the two rows of period
  // 4 the next two.
  EXPECT_EQ(final_average, 66);
  EXPECT_EQ(record.value[88], "");
  EXPECT_EQ(ScreenText(10, 65, 4), " 82 ");
  EXPECT_EQ(ScreenText(20, 73, 4), " 60 ");
  EXPECT_EQ(ScreenText(22, 73, 4), " 40 ");
  EXPECT_EQ(ScreenText(22, 65, 4), "    ");
}

TEST_F(ComputeGradesOnScreen, StopDuringTheRejectionUnwinds) {
  // The weights add up to 120 and no key is fed, so the wait on screen 15 ends in a stop request,
  // and screen 4 is not painted.
  GradeRecord record = MakeRecord({"60", "60", "0", "0"}, kStandard);
  int16_t final_average = 0;
  EXPECT_FALSE(ComputeGrades(record, final_average));
  EXPECT_TRUE(StopRequested());
  EXPECT_EQ(ScreenText(24, 1, 9), "SCREEN 15");
  EXPECT_EQ(ScreenText(23, 1, 8), "        ");
}

}  // namespace
}  // namespace mb
