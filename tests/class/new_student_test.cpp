#include "class/new_student.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/roster_fixture.h"

namespace mb {
namespace {

class NewStudentTest : public test::InClassFolder {};

TEST_F(NewStudentTest, CreatesAFreshRecordWithTheNameInFieldOne) {
  std::filesystem::create_directories("records");
  ASSERT_TRUE(CreateStudentRecord("records/", "ann", "Lee, Ann").ok);
  ASSERT_TRUE(CreateStudentRecord("records/", "bob", "").ok);

  GradeRecord ann;
  ann.value[1] = "Lee, Ann";
  EXPECT_EQ(ReadFile("records/ann.scr"), FormatRecordFile(ann));
  EXPECT_EQ(ReadFile("records/bob.scr"), FormatRecordFile(GradeRecord{}));
  GradeRecord loaded;
  ASSERT_TRUE(LoadRecord("records/", "ann", loaded).ok);
  EXPECT_EQ(loaded.value[1], "Lee, Ann");
  for (int field = 2; field <= kFieldCount; ++field) {
    EXPECT_EQ(loaded.value[static_cast<size_t>(field)], "") << "field " << field;
  }
}

TEST_F(NewStudentTest, NeverReplacesAnExistingFile) {
  const std::string marks = "\"Kept, Kay\",\"85\"\r\n";
  WriteFile("records/kay.scr", marks);
  std::filesystem::create_symlink("nowhere.scr", "records/link.scr");

  EXPECT_TRUE(RecordFileExists("records/", "kay"));
  EXPECT_TRUE(RecordFileExists("records/", "link"));
  EXPECT_FALSE(RecordFileExists("records/", "new"));

  const FileStatus again = CreateStudentRecord("records/", "kay", "Other");
  EXPECT_FALSE(again.ok);
  EXPECT_NE(again.message.find("already exists"), std::string::npos) << again.message;
  EXPECT_EQ(ReadFile("records/kay.scr"), marks);

  // A dangling link is not followed to create its target.
  EXPECT_FALSE(CreateStudentRecord("records/", "link", "").ok);
  EXPECT_FALSE(std::filesystem::exists("records/nowhere.scr"));
}

TEST_F(NewStudentTest, RefusesBadNamesAndMissingFoldersWithoutCreatingAnything) {
  std::filesystem::create_directories("records");
  const FileStatus bad = CreateStudentRecord("records/", "../escape", "");
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(std::filesystem::exists("escape.scr"));

  const FileStatus missing = CreateStudentRecord("nowhere/", "ann", "");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("nowhere/ann.scr"), std::string::npos) << missing.message;
}

}  // namespace
}  // namespace mb
