/*
 * Checks that the longest messages still make sense on a screen row of 80 columns. A real failed
 * save supplies one reason text; it and two fixed texts are drawn through ShowMessageLine on a
 * headless console, and the row is read back and searched for the part that must survive. The
 * history note is checked the same way through ShowHistoryNotKept, which draws on row 2.
 */
#include "app/message_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ctrl_c_refusal.h"
#include "app/history_note.h"
#include "grading/grade_record.h"
#include "platform/pc/headless.h"
#include "records/record_as_loaded.h"
#include "records/record_save.h"
#include "support/message_checks.h"

namespace mb {
namespace {

constexpr const char* kLongPath =
    "/home/teacher/classes/2026-27/7B-mathematics-and-further-mathematics/records/";

// The longest form of each message MARKBOOK puts on its message line (row 24) and on the top
// frame line: each fits without a word cut and keeps its reason.
TEST(MessageLineTest, TheLongestOfEachFitsAndKeepsItsReason) {
  GradeRecord record;
  RecordAsLoaded nothing;
  // kLongPath must not exist on the machine that runs the test: the save then fails for real, and
  // its reason carries the system's own error text, which the first case looks for.
  const SaveResult failed =
      SaveLoadedRecord(kLongPath, "abcdefghijklmnopqrst", record, nothing, false);
  ASSERT_EQ(failed.outcome, SaveOutcome::kFailed);
  struct Case {
    std::string message;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"Not saved: " + failed.reason, "No such file or directory"},
      {"The record changed on disk since it was loaded: S saves over it, Q keeps it", "Q keeps it"},
      {kCtrlCLine, "F10 leaves the form first)"},
  };
  for (const Case& c : cases) {
    InstallHeadless();
    MessageLine line;
    ShowMessageLine(line, c.message);
    const std::string shown = test::RowText(kMessageRow);
    EXPECT_LE(shown.size(), 80u) << shown;
    EXPECT_TRUE(test::ShowsWholeWords(shown, c.message)) << shown;
    EXPECT_NE(shown.find(c.kept), std::string::npos) << shown;
  }
  InstallHeadless();
  const std::string note = "cannot copy " + std::string(kLongPath) +
                           "history/abcdefghijklmnopqrst.scr.20261225T171714: No space left on "
                           "device";
  ShowHistoryNotKept(note);
  const std::string shown = test::RowText(2);
  EXPECT_TRUE(test::ShowsWholeWords(shown, "History not kept: " + note)) << shown;
  EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
}

}  // namespace
}  // namespace mb
