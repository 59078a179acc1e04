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

TEST(Cp437ToUtf8Test, ConvertsEveryByteByItsGlyph) {
  struct Case {
    std::string cp437;
    std::string want;
  };
  const Case cases[] = {
      {"Ren\x82", "Ren\xC3\xA9"},                // e acute, two bytes
      {"\x01", "\xE2\x98\xBA"},                  // a control byte shows as its face glyph
      {"\xC9\xCD", "\xE2\x95\x94\xE2\x95\x90"},  // box drawing, three bytes each
      {std::string(1, '\0'), " "},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.cp437), c.want) << "bytes [" << c.cp437 << "]";
  }
}

TEST(FormatRosterCsvTest, WritesHeaderAndOneQuotedLinePerStudentInOrder) {
  RosterEntry graded;
  graded.record_name = "rene";
  graded.student_name = "Dupr\x82, Ren\x82";
  graded.standing = StudentStanding::kGraded;
  graded.final_average = 87;
  graded.letter = "A ";
  RosterEntry rejected;
  rejected.record_name = "kim";
  rejected.student_name = "Kim \"KK\" Ono";
  rejected.standing = StudentStanding::kWeightsRejected;
  rejected.final_average = 55;  // not shown: there is no average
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

  EXPECT_EQ(FormatRosterCsv({graded, rejected, none, broken, minus}),
            "Record name,Student name,Final average,Letter grade\r\n"
            "rene,\"Dupr\xC3\xA9, Ren\xC3\xA9\",87,A\r\n"
            "kim,\"Kim \"\"KK\"\" Ono\",,weights rejected\r\n"
            "new,,,no scores\r\n"
            "bad,,,unreadable\r\n"
            "low,Low,-3,B-\r\n");
}

}  // namespace
}  // namespace mb
