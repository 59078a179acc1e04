#include "reports/class_csv.h"

#include <gtest/gtest.h>

#include <string>

namespace mb {
namespace {

TEST(CsvFieldTest, QuotesOnlyWhatRfc4180Requires) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"", ""},
      {"Lee", "Lee"},
      {"Smith, Ann", "\"Smith, Ann\""},
      {"Ann \"Nan\" Lee", "\"Ann \"\"Nan\"\" Lee\""},
      {"\"", "\"\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"line\nfeed", "\"line\nfeed\""},
      {"  blanks  ", "  blanks  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvField(c.text), c.want) << "field [" << c.text << "]";
  }
}

TEST(FormatRosterCsvTest, WritesHeaderAndOneQuotedLinePerStudentInOrder) {
  RosterEntry graded;
  graded.record_name = "rene";
  graded.student_name = "Dupr\x82, Ren\x82";
  graded.standing = StudentStanding::kGraded;
  graded.final_average = 87;
  graded.to_date = 87;
  graded.letter = "A ";
  graded.periods.layout = WeightLayout::kPooled12;
  graded.periods.period_averages = {88, 88, 85, 90};
  RosterEntry rejected;
  rejected.record_name = "kim";
  rejected.student_name = "Kim \"KK\" Ono";
  rejected.standing = StudentStanding::kWeightsRejected;
  rejected.final_average = 55;  // not shown: there is no average
  rejected.periods.period_averages = {60, 70, std::nullopt,
                                      std::nullopt};  // the form shows them before it refuses
  RosterEntry none;
  none.record_name = "new";
  none.standing = StudentStanding::kNoScores;
  RosterEntry broken;
  broken.record_name = "bad";
  broken.standing = StudentStanding::kUnreadable;
  RosterEntry minus;
  minus.record_name = "low";
  minus.student_name = "Low";
  minus.standing = StudentStanding::kGraded;
  minus.final_average = -3;
  minus.letter = "B-";
  minus.periods.layout = WeightLayout::kCustom;
  minus.periods.period_averages = {-3, -3, -3, std::nullopt};
  RosterEntry below;
  below.record_name = "zed";
  below.standing = StudentStanding::kGraded;
  below.final_average = 12;  // below every cut-off: graded, without a letter
  below.to_date = 48;        // periods without marks count as 0 only in the final
  below.periods.period_averages = {48, std::nullopt, std::nullopt, std::nullopt};

  // The letter column holds only letters; the status column says why a student has none.
  EXPECT_EQ(FormatRosterCsv({graded, rejected, none, broken, minus, below}),
            "Record name,Student name,Final average,To date,Letter grade,Period 1 average,"
            "Period 2 average,Period 3 average,Period 4 average,Status\r\n"
            "rene,\"Dupr\xC3\xA9, Ren\xC3\xA9\",87,87,A,88,88,85,90,graded\r\n"
            "kim,\"Kim \"\"KK\"\" Ono\",,,,60,70,,,weights rejected\r\n"
            "new,,,,,,,,,no scores\r\n"
            "bad,,,,,,,,,unreadable\r\n"
            "low,Low,-3,,B-,-3,-3,-3,,graded\r\n"
            "zed,,12,48,,48,,,,graded\r\n");
}

// The school's identifiers follow the record name, under the school's own header; a student the
// school file does not know gets an empty cell.
TEST(FormatRosterCsvTest, TheSchoolsIdentifiersFollowTheRecordName) {
  RosterEntry ann;
  ann.record_name = "ann";
  ann.student_name = "Ann";
  ann.standing = StudentStanding::kNoScores;
  RosterEntry bob = ann;
  bob.record_name = "bob";
  SchoolIds ids;
  ids.column = "Student ID";
  ids.by_record = {{"ann", "0042"}};
  EXPECT_EQ(FormatRosterCsv({ann, bob}, ids),
            "Record name,Student ID,Student name,Final average,To date,Letter grade,"
            "Period 1 average,Period 2 average,Period 3 average,Period 4 average,Status\r\n"
            "ann,0042,Ann,,,,,,,,no scores\r\n"
            "bob,,Ann,,,,,,,,no scores\r\n");
}

}  // namespace
}  // namespace mb
