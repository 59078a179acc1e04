#include "reports/class_report_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/roster_fixture.h"

namespace mb {
namespace {

class ClassReportFileTest : public test::InClassFolder {};

// The report of a large class is made and written in pieces: the file must hold exactly the
// report made whole, however the pieces fall, unreadable students and all.
TEST_F(ClassReportFileTest, TheFileWrittenInPiecesIsTheWholeReport) {
  ClassListing listing;
  for (int i = 0; i < 900; ++i) {
    RosterEntry& entry = listing.entries.emplace_back();
    entry.record_name = "s" + std::to_string(i);
    entry.student_name = "Lee, Ann <" + std::to_string(i) + ">";
    entry.standing = i % 7 == 0   ? StudentStanding::kUnreadable
                     : i % 5 == 0 ? StudentStanding::kNoScores
                                  : StudentStanding::kGraded;
    entry.error = entry.standing == StudentStanding::kUnreadable ? "cannot read & so on" : "";
    entry.final_average = static_cast<int16_t>(40 + i % 61);
    entry.letter = i % 3 == 0 ? "B+" : "C ";
    entry.periods.period_averages[0] = static_cast<int16_t>(i % 100);
  }
  ClassReportInput input = ClassReportOf(listing, "7B", "1 May 2027");
  input.settings.subject = "Physics";
  const std::string whole = FormatClassReport(input);
  ASSERT_GT(whole.size(), 3u * 65536) << "the class must fill several pieces";
  WriteFile("report.html", "an older report");
  input.students.clear();  // the report is made from the listing
  const FileStatus written = WriteClassReport("report.html", listing, input);
  ASSERT_TRUE(written.ok) << written.message;
  EXPECT_TRUE(ReadFile("report.html") == whole);

  const FileStatus refused = WriteClassReport("no-such-folder/r.html", listing, input);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find("\"no-such-folder/r.html\""), std::string::npos)
      << refused.message;
}

}  // namespace
}  // namespace mb
