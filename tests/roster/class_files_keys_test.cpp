// The keys that edit the class's own files: "i" the settings, "t" a student's comment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "class/class_settings.h"
#include "class/student_comments.h"
#include "platform/pc/console.h"
#include "roster/list_view.h"
#include "roster/roster_keys_fixture.h"
#include "support/key_script.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using namespace test::keys;

using ClassFilesKeysTest = test::RosterKeysTest;

TEST_F(ClassFilesKeysTest, ISetsTheClassSettingsOneAfterTheOther) {
  WriteRecord("records/", "ann", Named("Ann Lee"));
  Run(Join({{CharKey('i')},
            Typed("Maths"),
            {kEnter},
            Typed("10B"),
            {kEnter},
            Typed("Ms Ode"),
            {kEnter},
            Typed("Autumn  "),
            {kEnter, CharKey('q')}}));
  EXPECT_NE(RowText(StatusRow()).find("Class settings saved in class.txt."), std::string::npos)
      << RowText(StatusRow());
  ClassSettings settings;
  ASSERT_TRUE(LoadClassSettings("", settings).ok);
  EXPECT_EQ(settings, (ClassSettings{"Maths", "10B", "Ms Ode", "Autumn"}));

  // Each prompt starts from the value: Backspace takes its last letter, Enter keeps the rest.
  // A value the console cannot show (here a CJK name) is kept when its line is left alone.
  WriteFile("class.txt", "subject = Maths\nteacher = \xE7\x8E\x8B\n");
  Run({CharKey('i'), kBackspace, kEnter, kEnter, kEnter, kEnter, CharKey('q')});
  ASSERT_TRUE(LoadClassSettings("", settings).ok);
  EXPECT_EQ(settings, (ClassSettings{"Math", "", "\xE7\x8E\x8B", ""}));

  // Esc part-way changes nothing.
  const std::string before = ReadFile("class.txt");
  Run(Join({{CharKey('i')}, Typed("Art"), {kEnter, kEsc, CharKey('q')}}));
  EXPECT_NE(RowText(StatusRow()).find("Class settings not changed."), std::string::npos);
  EXPECT_EQ(ReadFile("class.txt"), before);

  // A file that cannot be read is said so and left as it is.
  WriteFile("class.txt", "subject Maths\n");
  Run({CharKey('i'), CharKey('q')});
  EXPECT_NE(RowText(StatusRow()).find("the class settings, line 1"), std::string::npos)
      << RowText(StatusRow());
  EXPECT_EQ(ReadFile("class.txt"), "subject Maths\n");
}

TEST_F(ClassFilesKeysTest, TEditsTheChosenStudentsCommentInABox) {
  WriteRecord("records/", "ann", Named("Lee, Ann"));
  WriteRecord("records/", "bob", Named("Bell, Bob"));
  // Bob is first by name; Down chooses Ann.
  Run(Join({{kDown, CharKey('t')},
            Typed("Works hard."),
            {kEnter},
            Typed("Revise fractions."),
            {kEnter, kEnter, kEnter, CharKey('q')}}));
  EXPECT_NE(RowText(StatusRow()).find("Comment for ann saved in comments.txt."), std::string::npos)
      << RowText(StatusRow());
  StudentComments comments;
  ASSERT_TRUE(LoadStudentComments("", comments).ok);
  EXPECT_EQ(comments, (StudentComments{{"ann", "Works hard.\nRevise fractions."}}));

  // The box shows the comment as it stands, the line being edited marked.
  Run({kDown, CharKey('t')});
  EXPECT_NE(RowText(8).find("Report card comment: Lee, Ann"), std::string::npos) << RowText(8);
  EXPECT_EQ(ScreenText(9, 4, 13), "\x10 Works hard.");
  EXPECT_EQ(ScreenText(10, 4, 20), "  Revise fractions. ");

  // Emptying every line removes the comment; the file as it was is kept beside it.
  const std::string before = ReadFile("comments.txt");
  std::vector<KeyString> keys = {kDown, CharKey('t')};
  for (int i = 0; i < 11; ++i) {
    keys.push_back(kBackspace);
  }
  keys.push_back(kEnter);
  for (int i = 0; i < 17; ++i) {
    keys.push_back(kBackspace);
  }
  keys.insert(keys.end(), {kEnter, kEnter, kEnter, CharKey('q')});
  Run(keys);
  ASSERT_TRUE(LoadStudentComments("", comments).ok);
  EXPECT_TRUE(comments.empty());
  EXPECT_EQ(ReadFile("comments.previous.txt"), before);
}

}  // namespace
}  // namespace mb
