#include "class/class_defaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "class/class_listing.h"
#include "class/new_student.h"
#include "class/record_name.h"
#include "grading/field_numbers.h"
#include "grading/letter_rules.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// A record with a value in every field: "f<n>" for field n.
GradeRecord EveryFieldSet() {
  GradeRecord record;
  for (int f = 1; f <= kFieldCount; ++f) {
    record.value[static_cast<size_t>(f)] = "f" + std::to_string(f);
  }
  return record;
}

// What a record made from EveryFieldSet must hold: field 1 `name`, no scores, the rest as set.
void ExpectWithoutScores(const GradeRecord& record, const std::string& name, const char* what) {
  EXPECT_EQ(record.value[1], name) << what;
  for (int f = 2; f <= kFieldCount; ++f) {
    const bool score = f >= 6 && f <= 85;
    EXPECT_EQ(record.value[static_cast<size_t>(f)], score ? "" : "f" + std::to_string(f))
        << what << ", field " << f;
  }
}

TEST(ClassDefaultsNameTest, CannotBeANewStudentsName) {
  EXPECT_FALSE(IsValidRecordName(kClassDefaultsName));
  EXPECT_NE(kClassDefaultsName.front(), '-');  // markbook takes it without "--"
}

class ClassDefaultsTest : public test::InClassFolder {
 protected:
  void SetUp() override {
    InClassFolder::SetUp();
    fs::create_directories("records");
  }
};

TEST_F(ClassDefaultsTest, ANewStudentTakesEverythingButTheScores) {
  // Even scores typed into the defaults by mistake never reach a new student.
  WriteRecord("records/", kClassDefaultsName, EveryFieldSet());
  ASSERT_TRUE(CreateStudentRecord("records/", "ann", "Lee, Ann").ok);
  GradeRecord ann;
  ASSERT_TRUE(LoadRecord("records/", "ann", ann).ok);
  ExpectWithoutScores(ann, "Lee, Ann", "new student");

  // The defaults are not a student of the class.
  const ClassListing listing = ListClass("records/");
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].record_name, "ann");
}

TEST_F(ClassDefaultsTest, WithoutDefaultsANewStudentIsEmpty) {
  GradeRecord record = EveryFieldSet();
  ASSERT_TRUE(BuildNewStudent("records/", "Bell, Bo", record).ok);
  GradeRecord want;
  want.value[1] = "Bell, Bo";
  EXPECT_EQ(FormatRecordFile(record), FormatRecordFile(want));
}

TEST_F(ClassDefaultsTest, UnreadableDefaultsAddNoStudent) {
  WriteFile("records/class.defaults.scr", "\"only\",\"three\",\"values\"\r\n");
  const FileStatus created = CreateStudentRecord("records/", "ann", "Lee, Ann");
  EXPECT_FALSE(created.ok);
  EXPECT_NE(created.message.find("records/class.defaults.scr"), std::string::npos)
      << created.message;
  EXPECT_FALSE(fs::exists("records/ann.scr"));
}

TEST_F(ClassDefaultsTest, OfferedFromTheSelectedStudentOrEmpty) {
  EXPECT_FALSE(ClassDefaultsExist("records/"));
  ASSERT_TRUE(CreateClassDefaults("records/", EveryFieldSet()).ok);
  EXPECT_TRUE(ClassDefaultsExist("records/"));
  GradeRecord defaults;
  ASSERT_TRUE(LoadClassDefaults("records/", defaults).ok);
  ExpectWithoutScores(defaults, std::string(kClassDefaultsTitle), "from a student");

  // Never replaced once made.
  const std::string before = ReadFile("records/class.defaults.scr");
  const FileStatus again = CreateClassDefaults("records/", GradeRecord{});
  EXPECT_FALSE(again.ok);
  EXPECT_NE(again.message.find("already exist"), std::string::npos) << again.message;
  EXPECT_EQ(ReadFile("records/class.defaults.scr"), before);

  ASSERT_TRUE(CreateClassDefaults("records/p1-", GradeRecord{}).ok);
  ASSERT_TRUE(LoadClassDefaults("records/p1-", defaults).ok);
  GradeRecord empty;
  empty.value[1] = std::string(kClassDefaultsTitle);
  EXPECT_EQ(FormatRecordFile(defaults), FormatRecordFile(empty));
}

// The usual cut-offs grade each band as the letter rules read them, so a student made from them
// shows a letter that means something.
TEST(UsualClassDefaultsTest, HoldOnlyTheCutOffsAndGradeEveryBand) {
  const GradeRecord usual = UsualClassDefaults();
  for (int f = 1; f < field::kFirstCutoff; ++f) {
    EXPECT_EQ(usual.value[static_cast<size_t>(f)], "") << "field " << f;
  }
  struct Case {
    int16_t average;
    const char* letter;
  };
  const Case cases[] = {{100, "A "}, {90, "A "}, {89, "A-"}, {87, "A-"}, {83, "B+"},
                        {80, "B "},  {79, "B-"}, {73, "C+"}, {72, "C "}, {67, "C-"},
                        {63, "D+"},  {60, "D "}, {57, "D-"}, {56, "F "}, {0, "F "}};
  for (const Case& c : cases) {
    EXPECT_EQ(LetterGrade(c.average, usual), c.letter) << "average " << c.average;
  }
}

}  // namespace
}  // namespace mb
