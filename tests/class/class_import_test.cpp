#include "class/class_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class/derived_record_name.h"

namespace mb {
namespace {

// A plan written as lines: "+LINE record name" for a student, "-LINE reason" for a refusal.
std::vector<std::string> Outline(const ImportPlan& plan) {
  std::vector<std::string> lines;
  if (!plan.problem.empty()) {
    lines.push_back("! " + plan.problem);
  }
  for (const PlannedStudent& s : plan.students) {
    lines.push_back("+" + std::to_string(s.line) + " " + s.record_name + " " + s.student_name);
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
  const std::vector<ExistingStudent> existing = {{"lee_ann", "Lee, Ann"}, {"kim", "Kim, Jo"}};
  struct Case {
    const char* what;
    std::string csv;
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
       {"+2 unal_emile \x9Anal, \x90mile", "-3 the character U+000A has no place in a record"}},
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
       {"+4 two New Two", "+7 again Again", "+9 later_2 Later", "+10 later Later",
        "-2 the record name \"kim\" is already in the class",
        "-3 \"Lee, Ann\" is already in the class (record lee_ann)",
        "-5 the record name \"two\" is already on line 4", "-6 \"New Two\" is already on line 4",
        "-8 \"Again\" is already on line 7"}},
      {"bad rows",
       "name,record\n\"Lee \"x\",1\n,r1\nAn\xFF,\nA \xE2\x82\xAC,\nSomeone,-dash\nWay Too Long A "
       "Name For Field1,\n"
       "\"Say \"\"hi\"\"\",\n",
       {"-2 text after the closing quote of a field", "-3 no student's name",
        "-4 the text is not UTF-8 (byte 3 of a field)",
        "-5 the character U+20AC has no place in a record",
        "-6 \"-dash\" is not a record name (1 to 20 letters, digits, - and _, not beginning with "
        "-)",
        "-7 the name \"Way Too Long A Name For Field1\" is longer than 25 characters",
        "-8 a record cannot hold a double quote in a name"}},
      {"no name column",
       "id,grade\nx,1\n",
       {"! line 1: the header names no student column (name, "
        "student, student name, or surname and given name)"}},
      {"nothing at all", "\xEF\xBB\xBF\n\n", {"! no header: the file has no rows"}},
      {"a header only", "name\n", {}},
  };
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
    std::string want_column;
    std::vector<std::string> want_ids;  // per planned student
    std::string want_problem;
  };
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
    const ImportPlan plan = PlanImport(c.csv, {}, c.id_column);
    EXPECT_EQ(plan.problem, c.want_problem) << c.what;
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
