/*
 * Checks how CSV text becomes a plan for adding students to a class. PlanImport decodes the text,
 * finds its columns by the header and sorts the rows into students to add, students the class has
 * already and refused rows. A row without a record name gets one built by DeriveRecordName, with a
 * number added when it is taken. Outline turns a plan into lines of text so that one table can
 * compare whole plans, and a further table covers the column with the school's identifier.
 */
#include "class/class_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class/derived_record_name.h"

namespace mb {
namespace {

// A plan written as lines: "+LINE record name" for a student (then "~LINE note" when its
// letters were changed), "=LINE" for one the class has already, "-LINE reason" for a refusal,
// "! LINE problem" for a file that cannot be used and "? note" for the encoding's note.
std::vector<std::string> Outline(const ImportPlan& plan) {
  // The groups come out in a fixed order, not by line number: encoding note, problem, students,
  // rows already in the class, refusals. That is why an expected list can have "=3" ahead of "-2".
  std::vector<std::string> lines;
  if (!plan.encoding_note.empty()) {
    lines.push_back("? " + plan.encoding_note);
  }
  if (!plan.problem.empty()) {
    lines.push_back("! " + std::to_string(plan.problem_line) + " " + plan.problem);
  }
  for (const PlannedStudent& s : plan.students) {
    lines.push_back("+" + std::to_string(s.line) + " " + s.record_name + " " + s.student_name);
    if (!s.note.empty()) {
      lines.push_back("~" + std::to_string(s.line) + " " + s.note);
    }
  }
  for (const int line : plan.already_in_class) {
    lines.push_back("=" + std::to_string(line));
  }
  for (const RefusedRow& r : plan.refused) {
    lines.push_back("-" + std::to_string(r.line) + " " + r.reason);
  }
  return lines;
}

TEST(DeriveRecordNameTest, FoldsAccentsAndJoinsWords) {
  struct Case {
    std::string name;  // CP437
    std::string want;
  };
  // The limit is 20 characters. "O'Brien-Smith, Mary Ann" gives o_brien_smith_mary_ann, which is
  // 22 long and loses its last two letters. "Abcdefghijklmnopqrs, T" has 19 letters before the
  // join, so the cut falls just after the underscore, which is then dropped too.
  const Case cases[] = {
      {"Lee, Ann", "lee_ann"},
      {"\x9A"
       "nal, \x90mile",
       "unal_emile"},  // Ünal, Émile
      {"Stra\xE1"
       "e, J\x81rgen",
       "strasse_jurgen"},
      {"O'Brien-Smith, Mary Ann", "o_brien_smith_mary_a"},  // cut at 20
      {"Smith, Bartholomew J.", "smith_bartholomew_j"},
      {"Abcdefghijklmnopqrs, T", "abcdefghijklmnopqrs"},  // a cut at a word's edge
      {"  2nd  ", "2nd"},
      {"\xE0\xE2", ""},  // Greek letters have no plain form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeriveRecordName(c.name), c.want) << c.name;
  }
}

TEST(ClassImportTest, PlansGoodRowsAndRefusesBadAndDuplicateOnes) {
  // Record name first, then the student's name. A row can clash with either one, and the two
  // clashes have different outcomes.
  const std::vector<ExistingStudent> existing = {{"lee_ann", "Lee, Ann"}, {"kim", "Kim, Jo"}};
  struct Case {
    const char* what;
    std::string csv;
    // Two encodings meet here. Planned names are CP437, as in "\x9Anal", but notes and reasons are
    // UTF-8, so the same e acute is \x82 in a student's line and \xC3\xA9 in the note below it.
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"names only, record names derived",
       "Name\n\"Bell, Bob\"\n\"Cruz, Eva\"\n",
       {"+2 bell_bob Bell, Bob", "+3 cruz_eva Cruz, Eva"}},
      {"a byte-order mark, CRLF, header in any case, empty lines and trimmed spaces",
       "\xEF\xBB\xBFStudent Name ,Record\r\n\r\n\"  Bell, Bob \", bob \r\n,\r\n",
       {"+3 bob Bell, Bob"}},
      {"surname and given name joined",
       "surname,given_name\nBell,Bob\nCher,\n",
       {"+2 bell_bob Bell, Bob", "+3 cher Cher"}},
      {"UTF-8 to CP437, with a comma and a line break in quotes",
       "name\n\"\xC3\x9Cnal, \xC3\x89mile\"\n\"Two\nLines\"\n",
       {"+2 unal_emile \x9Anal, \x90mile",
        "-3 \"Two?Lines\": a control character (U+000A) has no place in a record, nor any near "
        "letter"}},
      {"derived names unique against the class and earlier rows",
       "name\nLee Ann\nLee-Ann\nKim\n",
       {"+2 lee_ann_2 Lee Ann", "+3 lee_ann_3 Lee-Ann", "+4 kim_2 Kim"}},
      {"a derived name gives way to one a later row asks for",
       "name,id\nBell Bob,\nBob Bell,bell_bob\n",
       {"+2 bell_bob_2 Bell Bob", "+3 bell_bob Bob Bell"}},
      {"duplicates: record names and, without one, students' names",
       "name,record\nNew One,kim\n\"Lee, Ann\",\nNew Two,two\nNew Three,two\nNew "
       "Two,\nAgain,\nAgain,\n"
       "Later,\nLater,later\n",
       {"+4 two New Two", "+7 again Again", "+9 later_2 Later", "+10 later Later", "=3",
        "-2 \"New One\": the record name \"kim\" is in the class already, for \"Kim, Jo\"",
        "-5 \"New Three\": the record name \"two\" is already on line 4",
        "-6 \"New Two\" is already on line 4", "-8 \"Again\" is already on line 7"}},
      {"a re-import: rows of the class's students are counted, not refused",
       "name,record\n\"Lee, Ann\",lee_ann\n\"Kim, Jo\",\n\"New, Pupil\",\n",
       {"+4 new_pupil New, Pupil", "=2", "=3"}},
      {"bad rows",
       "name,record\n\"Lee \"x\",1\n,r1\nA \xE2\x98\x83,\nSomeone,-dash\nWay Too Long A "
       "Name For Field1,\n"
       "\"Say \"\"hi\"\"\",\n",
       {"-2 text after the closing quote of a field", "-3 no student's name",
        // One line, split for the width of the source.
        "-4 \"A \xE2\x98\x83\": the character \xE2\x98\x83 (Snowman) has no place in a "  // NOLINT
        "record, nor any near letter",
        "-5 \"Someone\": \"-dash\" is not a record name (1 to 20 letters, digits, - and _, not "
        "beginning with -)",
        "-6 the name \"Way Too Long A Name For Field1\" is longer than 25 characters",
        "-7 \"Say \"hi\"\": a record cannot hold a double quote in a name"}},
      {"Windows-1252: read so, with a note, its typographic apostrophe made plain",
       "name\n\"O\x92Neil, Ren\xE9\"\n",
       {"? not UTF-8, so read as Windows-1252 (a spreadsheet's plain CSV); saving as \"CSV "
        "UTF-8\" leaves no guess",
        "+2 o_neil_rene O'Neil, Ren\x82",
        "~2 \"O\xE2\x80\x99Neil, Ren\xC3\xA9\" is kept as \"O'Neil, Ren\xC3\xA9\" (\xE2\x80\x99 as "
        "')"}},
      {"UTF-8 damaged in one row is not taken for Windows-1252",
       "name\n\"M\xC3\xBCller\"\n\"Sch\xF6n\"\n",
       {"+2 muller M\x81ller",
        "-3 \"Sch?n\": byte 4 is not UTF-8, in a file that is UTF-8 elsewhere; save it again as "
        "\"CSV UTF-8\""}},
      {"a byte-order mark says UTF-8 whatever follows",
       "\xEF\xBB\xBFname\nSch\xF6n\n",
       {"-2 \"Sch?n\": byte 4 is not UTF-8, in a file that is UTF-8 elsewhere; save it again as "
        "\"CSV UTF-8\""}},
      {"no name column",
       "id,grade\nx,1\n",
       {"! 1 the header names no student column (name, "
        "student, student name, or surname and given name)"}},
      {"nothing at all", "\xEF\xBB\xBF\n\n", {"! 0 no header: the file has no rows"}},
      {"a header only", "name\n", {}},
  };
  // The encoding is settled for the whole file. One valid accented letter, as in "M\xC3\xBCller",
  // or a byte-order mark makes it UTF-8, and a stray \xF6 then costs just its own row. Without
  // such a sign the same kind of byte has the file read as Windows-1252.
  for (const Case& c : cases) {
    EXPECT_EQ(Outline(PlanImport(c.csv, existing)), c.want) << c.what;
  }
}

}  // namespace
}  // namespace mb

namespace mb {
namespace {

// The school's identifier: a column the import knows by its header, or the one the user names.
TEST(ClassImportTest, KeepsTheSchoolsIdentifierBesideTheRecordName) {
  struct Case {
    const char* what;
    const char* csv;
    const char* id_column;
    // Spelt as in the header, not as the user typed it: asking for "pupil_ref" reports "Pupil
    // Ref".
    std::string want_column;
    std::vector<std::string> want_ids;  // per planned student
    std::string want_problem;
  };
  // The header "ID" means a record name unless the user names that column, which then holds the
  // identifier instead. A column the user names but the header lacks stops the import: the plan
  // has a problem and no students.
  const Case cases[] = {
      {"a UPN column", "Name,UPN\nAnn Lee, A123 \nBob Bell,\n", "", "UPN", {"A123", ""}, ""},
      {"student ID in another case",
       "Student ID,Surname,Given name\n77,Lee,Ann\n",
       "",
       "Student ID",
       {"77"},
       ""},
      {"\"id\" is still a record name", "Name,ID\nAnn Lee,ann\n", "", "", {""}, ""},
      {"named by the user, whatever it could mean",
       "Name,ID\nAnn Lee,4471\n",
       "id",
       "ID",
       {"4471"},
       ""},
      {"named by the user, spelt loosely",
       "Name,Pupil Ref\nAnn Lee,P9\n",
       "pupil_ref",
       "Pupil Ref",
       {"P9"},
       ""},
      {"named by the user but missing",
       "Name,UPN\nAnn Lee,A1\n",
       "MIS number",
       "",
       {},
       "line 1: the header has no column \"MIS number\" for the school's identifier"},
  };
  for (const Case& c : cases) {
    // The class is given as empty, so no row can be set aside as a student it has already.
    const ImportPlan plan = PlanImport(c.csv, {}, c.id_column);
    // Joins the line number to the problem so that one comparison covers both.
    const std::string problem =
        plan.problem.empty() ? ""
                             : "line " + std::to_string(plan.problem_line) + ": " + plan.problem;
    EXPECT_EQ(problem, c.want_problem) << c.what;
    EXPECT_EQ(plan.id_column, c.want_column) << c.what;
    std::vector<std::string> ids;
    for (const PlannedStudent& student : plan.students) {
      ids.push_back(student.school_id);
    }
    EXPECT_EQ(ids, c.want_ids) << c.what;
  }
  // The "id" column named by the user is no record name: Ann's is derived from her name.
  EXPECT_EQ(PlanImport("Name,ID\nAnn Lee,4471\n", {}, "id").students.at(0).record_name, "ann_lee");
}

}  // namespace
}  // namespace mb
