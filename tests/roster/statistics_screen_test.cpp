#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "roster/list_view.h"
#include "roster/report_commands.h"
#include "roster/roster_keys_fixture.h"
#include "roster/roster_run.h"
#include "roster/statistics_view.h"
#include "support/key_script.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using namespace test::keys;

TEST(LetterBarTest, ScalesToTheLongestBarInHalfCells) {
  struct Case {
    int count;
    int most;
    int width;
    int full;
    bool half;
  };
  const Case cases[] = {
      {0, 5, 65, 0, false},    // no student, no bar
      {5, 5, 65, 65, false},   // the longest bar fills the width
      {1, 5, 65, 13, false},   // 26 half cells of 130
      {3, 4, 10, 7, true},     // 15 half cells of 20
      {1, 2, 65, 32, true},    // 65 half cells
      {1, 1000, 65, 0, true},  // a single student still shows
  };
  for (const Case& c : cases) {
    std::string want(static_cast<size_t>(c.full), kFullBlock);
    if (c.half) {
      want += kLeftHalfBlock;
    }
    EXPECT_EQ(LetterBar(c.count, c.most, c.width), want)
        << c.count << " of " << c.most << " in " << c.width;
  }
}

// A class folder in which roster runs against the headless console.
class RosterReportsTest : public test::RosterKeysTest {
 protected:
  // Weights 10, 20, 30, 40, one score per period, and the usual cut-offs.
  static void WriteStudent(const std::string& record, const std::string& name,
                           std::array<const char*, 4> scores,
                           std::array<const char*, 4> weights = {"10", "20", "30", "40"}) {
    GradeRecord r = Named(name);
    const char* cutoffs[] = {"93", "90", "87", "83", "80", "77", "73", "70", "67", "63", "60", "0"};
    for (size_t i = 0; i < 4; ++i) {
      r.value[2 + i] = weights[i];
      r.value[6 + 20 * i] = scores[i];
    }
    for (size_t k = 0; k < 12; ++k) {
      r.value[91 + k] = cutoffs[k];
    }
    WriteRecord("records/", record, r);
  }

  // ann 95, bob 94, cy (800 + 1800 + 2550 + 3400)/100 = 85.5 -> 86; dee's weights total 70;
  // eve cannot be read.
  static void WriteClass() {
    WriteStudent("ann", "Ann", {"95", "95", "95", "95"});
    WriteStudent("bob", "Bob", {"94", "94", "94", "94"});
    WriteStudent("cy", "Cy", {"80", "90", "85", "85"});
    WriteStudent("dee", "Dee", {"50", "", "", ""}, {"40", "30", "", ""});
    WriteFile("records/eve.scr", "\"only\",\"two\"");
  }
};

TEST_F(RosterReportsTest, StatisticsScreenShowsTheNumbersAndTheLetterBars) {
  WriteClass();
  EXPECT_EQ(Run({CharKey('s')}).kind, RosterEndKind::kStopped);  // stopped on the screen
  EXPECT_NE(RowText(1).find("Class statistics"), std::string::npos) << RowText(1);
  EXPECT_NE(RowText(3).find("5 students: 3 with a final average, 2 not graded"), std::string::npos)
      << RowText(3);
  EXPECT_NE(RowText(4).find("Not graded: 1 weights rejected, 1 unreadable"), std::string::npos)
      << RowText(4);
  // Finals 95, 94, 86: mean 91.67, deviations 3.33, 2.33, -5.67, variance 48.67 / 3. Every
  // period holds marks, so the standings to date are the finals.
  for (const int row : {5, 6}) {
    EXPECT_NE(RowText(row).find("Mean 91.7  Median 94.0  Minimum 86  Maximum 95  "
                                "Std deviation 4.0"),
              std::string::npos)
        << RowText(row);
  }
  EXPECT_EQ(ScreenText(5, 3, 5), "Final");
  EXPECT_EQ(ScreenText(6, 3, 7), "To date");
  // Periods: (95 + 94 + 80)/3, (95 + 94 + 90)/3, (95 + 94 + 85)/3 twice.
  EXPECT_NE(RowText(7).find("P1 89.7  P2 93.0  P3 91.3  P4 91.3"), std::string::npos) << RowText(7);

  // A: 2 students, the longest bar (59 cells at 80 columns); B: 1, half of it (59 half cells).
  const int a_row = kLetterChartTopRow;
  const int b_row = kLetterChartTopRow + 3;
  const std::string gap(13, ' ');
  EXPECT_EQ(ScreenText(a_row, 4, 15), "A" + gap + "2");
  EXPECT_EQ(ScreenText(b_row, 4, 15), "B" + gap + "1");
  ASSERT_EQ(LetterBarWidth(80), 59);
  for (int col = kLetterBarCol; col < kLetterBarCol + 59; ++col) {
    EXPECT_EQ(CellCharacter(a_row, col), 0xDB) << "A bar, column " << col;
  }
  EXPECT_EQ(CellCharacter(a_row, 80), 0xBA);  // the frame
  for (int col = kLetterBarCol; col < kLetterBarCol + 29; ++col) {
    EXPECT_EQ(CellCharacter(b_row, col), 0xDB) << "B bar, column " << col;
  }
  EXPECT_EQ(CellCharacter(b_row, kLetterBarCol + 29), 0xDD);
  EXPECT_EQ(CellCharacter(b_row, kLetterBarCol + 30), ' ');
  EXPECT_EQ(ScreenText(kLetterChartTopRow + 1, 4, 15), "A-" + std::string(12, ' ') + "0");
  EXPECT_EQ(CellCharacter(kLetterChartTopRow + 1, kLetterBarCol), ' ');
  EXPECT_EQ(ScreenText(kLetterChartTopRow + 11, 4, 2), "F ");

  // Any key goes back to the list, which is as it was.
  EXPECT_EQ(Run({CharKey('s'), CharKey('x'), CharKey('q')}).kind, RosterEndKind::kQuit);
  EXPECT_NE(RowText(1).find("Class roster"), std::string::npos) << RowText(1);
}

// Ann has cut-offs that give a letter, Ben none: both have an average, and both count.
TEST_F(RosterReportsTest, AStudentWithoutUsableCutoffsCountsInEveryFigure) {
  WriteStudent("ann", "Ann", {"80", "80", "80", "80"});
  GradeRecord ben = Named("Ben");
  ben.value[2] = "100";
  ben.value[6] = "60";
  WriteRecord("records/", "ben", ben);
  Run({CharKey('s')});
  EXPECT_NE(RowText(3).find("2 students: 2 with a final average, 0 not graded"), std::string::npos)
      << RowText(3);
  EXPECT_NE(RowText(5).find("Mean 70.0  Median 70.0  Minimum 60  Maximum 80"), std::string::npos)
      << RowText(5);
  EXPECT_NE(RowText(8).find("1 without usable cut-offs: no letter"), std::string::npos)
      << RowText(8);
  // Ann's 80 is a B-; Ben's bar of his own after F, as long as hers.
  const int b_minus_row = kLetterChartTopRow + 4;
  const int no_letter_row = kLetterChartTopRow + 12;
  EXPECT_EQ(ScreenText(b_minus_row, 4, 15), "B-" + std::string(12, ' ') + "1");
  EXPECT_EQ(ScreenText(no_letter_row, 4, 15), "no letter     1");
  EXPECT_EQ(ScreenText(no_letter_row, kLetterBarCol, 59),
            ScreenText(b_minus_row, kLetterBarCol, 59));
}

// Every reason for no average at once: the counts and the reasons each stay inside the frame.
TEST_F(RosterReportsTest, TheLongestCountsAreNotCutAndTheBarsTakeAWideWindow) {
  WriteClass();
  WriteStudent("fay", "Fay", {"", "", "", ""});
  InstallHeadless({CharKey('s')});
  SetHeadlessWindowSize(25, 120);
  RosterOptions options;
  options.library.datadir_override = "share";
  RunRoster(options);
  ASSERT_EQ(ConsoleCols(), 120);
  const std::string reasons = "Not graded: 1 weights rejected, 1 no scores, 1 unreadable";
  EXPECT_EQ(ScreenText(4, 3, static_cast<int>(reasons.size())), reasons);
  EXPECT_NE(RowText(3).find("6 students: 3 with a final average, 3 not graded"), std::string::npos)
      << RowText(3);
  // A's bar runs from its column to one blank before the frame at column 120.
  const int a_row = kLetterChartTopRow;
  EXPECT_EQ(LetterBarWidth(120), 99);
  EXPECT_EQ(CellCharacter(a_row, kLetterBarCol + 98), 0xDB);
  EXPECT_EQ(CellCharacter(a_row, kLetterBarCol + 99), ' ');
  EXPECT_EQ(CellCharacter(a_row, 120), 0xBA);
  SetHeadlessWindowSize(25, 80);
}

TEST_F(RosterReportsTest, PWritesTheClassReportIntoTheClassFolderAndSaysWhere) {
  WriteClass();
  Run({CharKey('p')});
  EXPECT_NE(RowText(StatusRow()).find("class-report.html (5 students)"), std::string::npos)
      << RowText(StatusRow());
  const std::string html = ReadFile("class-report.html");
  for (const char* shown : {">Ann<", ">Bob<", ">Cy<", ">Dee<", ">eve<", "could not be read"}) {
    EXPECT_NE(html.find(shown), std::string::npos) << shown;
  }
  // A report that cannot be written is said so, and the list goes on.
  fs::remove("class-report.html");
  fs::create_directories("class-report.html");
  Run({CharKey('p')});
  EXPECT_NE(RowText(StatusRow()).find("No report: cannot write \"class-report.html\""),
            std::string::npos)
      << RowText(StatusRow());
}

TEST_F(RosterReportsTest, ReportCommandsWriteTheWholeFileOrNothing) {
  WriteClass();
  testing::internal::CaptureStderr();
  EXPECT_EQ(WriteReportCommand("report.html"), 1);  // written, but eve could not be read
  EXPECT_NE(testing::internal::GetCapturedStderr().find("roster: "), std::string::npos);
  EXPECT_NE(ReadFile("report.html").find(">Cy<"), std::string::npos);

  testing::internal::CaptureStderr();
  EXPECT_EQ(WriteReportCardsCommand("cards.html", {"cy", "ann"}), 0);
  testing::internal::GetCapturedStderr();
  const std::string cards = ReadFile("cards.html");
  // In the list's order, whatever the order named, and only those named.
  EXPECT_LT(cards.find("<h1>Ann</h1>"), cards.find("<h1>Cy</h1>"));
  EXPECT_EQ(cards.find("<h1>Bob</h1>"), std::string::npos);

  struct Case {
    const char* what;
    int (*run)();
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"an unknown record name",
       [] {
         return WriteReportCardsCommand("none.html", {"ann", "zed"});
       },
       "none.html", "no student with the record name \"zed\""},
      {"a folder that does not exist", [] { return WriteReportCommand("missing/r.html"); },
       "missing/r.html", "cannot write \"missing/r.html\""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.run(), 1) << c.what;
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
    EXPECT_FALSE(fs::exists(c.file)) << c.what;
  }
  fs::remove("drive.bas");
  testing::internal::CaptureStderr();
  EXPECT_EQ(WriteReportCommand("r.html"), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not a class folder"), std::string::npos);
  EXPECT_FALSE(fs::exists("r.html"));
}

}  // namespace
}  // namespace mb
