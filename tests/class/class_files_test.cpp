// The class's own text files: its settings and the report card comments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "class/class_file_renames.h"
#include "class/class_settings.h"
#include "class/school_ids.h"
#include "class/student_comments.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using ClassFilesTest = test::InClassFolder;

TEST_F(ClassFilesTest, SettingsGoRoundTheFileAndAreReadAsAPersonWritesThem) {
  ClassSettings settings;
  EXPECT_TRUE(LoadClassSettings("", settings).ok);  // no file yet: empty settings
  EXPECT_TRUE(IsEmpty(settings));

  settings = {"Mathematics", "10B = set 2", "Ms Ren\xC3\xA9 Ode", ""};
  ASSERT_TRUE(SaveClassSettings("", settings).ok);
  EXPECT_EQ(ReadFile("class.txt"),
            "# MARKBOOK class settings: one \"key = value\" line each\n"
            "subject = Mathematics\ngroup = 10B = set 2\nteacher = Ms Ren\xC3\xA9 Ode\nterm = \n");
  ClassSettings back;
  ASSERT_TRUE(LoadClassSettings("", back).ok);
  EXPECT_EQ(back, settings);

  // The limit is in characters: sixty accented letters are 120 bytes and still fit.
  std::string accented;
  for (int i = 0; i < 60; ++i) {
    accented += "\xC3\xA9";
  }
  settings.term = accented;
  ASSERT_TRUE(SaveClassSettings("", settings).ok);
  ASSERT_TRUE(LoadClassSettings("", back).ok);
  EXPECT_EQ(back.term, accented);

  // By hand: another order, blanks, CRLF, comments, a key left out, one not known.
  WriteFile("class.txt", "\r\n# ours\r\n  term=Autumn 2026  \r\nsubject = Art\r\ncolour = red\r\n");
  std::string warning;
  ASSERT_TRUE(ParseClassSettings(ReadFile("class.txt"), back, warning).ok);
  EXPECT_EQ(back, (ClassSettings{"Art", "", "", "Autumn 2026"}));
  EXPECT_NE(warning.find("line 5: unknown key \"colour\""), std::string::npos) << warning;
}

TEST_F(ClassFilesTest, BadSettingsNameTheLineAndChangeNothing) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"subject = Art\nteacher Ode\n", "line 2: no \"=\""},
      {"subject = Art\nsubject = Music\n", "line 2: \"subject\" given twice"},
      {"term = \xFF\xFE\n", "line 1: not UTF-8"},
      {"term = a\x1B[2Jb\n", "line 1: not UTF-8"},
      {"teacher = " + std::string(61, 'x') + "\n", "line 1: longer than 60 characters"},
  };
  for (const Case& c : cases) {
    ClassSettings settings{"left", "over", "", ""};
    std::string warning;
    const FileStatus parsed = ParseClassSettings(c.text, settings, warning);
    EXPECT_FALSE(parsed.ok) << c.text;
    EXPECT_NE(parsed.message.find(c.message), std::string::npos) << parsed.message;
    EXPECT_EQ(settings, (ClassSettings{"left", "over", "", ""})) << c.text;
  }
  // A settings "file" that is a folder cannot be read, and says so.
  fs::create_directory("class.txt");
  ClassSettings settings;
  const FileStatus loaded = LoadClassSettings("", settings);
  EXPECT_FALSE(loaded.ok);
  EXPECT_NE(loaded.message.find("cannot read the class settings \"class.txt\""), std::string::npos)
      << loaded.message;
}

TEST_F(ClassFilesTest, CommentsGoRoundTheFileAndTheOldOneIsKept) {
  StudentComments comments;
  EXPECT_TRUE(LoadStudentComments("", comments).ok);
  EXPECT_TRUE(comments.empty());

  // Lines that would read as a header, a file comment or an escape are escaped.
  comments = {{"ann", "Works hard.\n[sic] see me\n# not a remark\n\\ back"},
              {"bob", "Caf\xC3\xA9 trip."},
              {"cy", ""}};
  ASSERT_TRUE(SaveStudentComments("", comments).ok);
  EXPECT_FALSE(fs::exists("comments.previous.txt"));  // nothing to keep yet
  const std::string first = ReadFile("comments.txt");
  EXPECT_EQ(first,
            "# MARKBOOK report card comments: a \"[record name]\" line, then the comment's lines\n"
            "\n[ann]\nWorks hard.\n\\[sic] see me\n\\# not a remark\n\\\\ back\n"
            "\n[bob]\nCaf\xC3\xA9 trip.\n");
  StudentComments back;
  ASSERT_TRUE(LoadStudentComments("", back).ok);
  comments.erase("cy");  // an empty comment is none
  EXPECT_EQ(back, comments);

  back["bob"] = "Better.";
  ASSERT_TRUE(SaveStudentComments("", back).ok);
  EXPECT_EQ(ReadFile("comments.previous.txt"), first);
  EXPECT_NE(ReadFile("comments.txt").find("[bob]\nBetter.\n"), std::string::npos);

  // Written by hand: CRLF, blank lines between and at the end of a comment.
  ASSERT_TRUE(ParseStudentComments("# x\r\n\r\n[dee]\r\nOne.\r\n\r\nTwo.\r\n\r\n\r\n", back).ok);
  EXPECT_EQ(back, (StudentComments{{"dee", "One.\n\nTwo."}}));
}

TEST_F(ClassFilesTest, BadCommentsNameTheLine) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"Stray words\n[ann]\nGood.\n", "line 1: text before the first"},
      {"[ann]\nGood.\n[ann]\nAgain.\n", "line 3: \"ann\" given twice"},
      {"[]\nGood.\n", "line 1: no record name"},
      {"[ann]\n1\n2\n3\n4\n5\n", "line 1: the comment of \"ann\" has more than 4 lines"},
      {"[ann]\n" + std::string(71, 'x') + "\n", "has a line longer than 70 characters"},
      {"[ann]\n\xC3(\n", "is not UTF-8"},
      // One CR is a line end's; a second stays in the line, where it has no place.
      {"[ann]\nGood.\r\r\n", "is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    StudentComments comments = {{"kept", "As it was."}};
    const FileStatus parsed = ParseStudentComments(c.text, comments);
    EXPECT_FALSE(parsed.ok) << c.text;
    EXPECT_NE(parsed.message.find(c.message), std::string::npos) << parsed.message;
    EXPECT_EQ(comments, (StudentComments{{"kept", "As it was."}})) << c.text;
  }
  // The previous copy is kept before the new file is written: when it cannot be, nothing changes.
  ASSERT_TRUE(SaveStudentComments("", {{"ann", "Good."}}).ok);
  const std::string kept = ReadFile("comments.txt");
  fs::create_directory("comments.previous.txt");
  const FileStatus saved = SaveStudentComments("", {{"ann", "Changed."}});
  EXPECT_FALSE(saved.ok);
  EXPECT_NE(saved.message.find("previous comments"), std::string::npos) << saved.message;
  EXPECT_EQ(ReadFile("comments.txt"), kept);
}

TEST_F(ClassFilesTest, SchoolIdentifiersGoRoundTheirSpreadsheetFile) {
  SchoolIds ids;
  EXPECT_TRUE(LoadSchoolIds("", ids).ok);
  EXPECT_TRUE(ids.by_record.empty());
  ids.column = "UPN, England";
  ids.by_record = {{"ann", "A123"}, {"bob", "B \"7\""}};
  ASSERT_TRUE(SaveSchoolIds("", ids).ok);
  EXPECT_EQ(ReadFile("school-ids.csv"),
            "Record name,\"UPN, England\"\r\nann,A123\r\nbob,\"B \"\"7\"\"\"\r\n");
  SchoolIds back;
  ASSERT_TRUE(LoadSchoolIds("", back).ok);
  EXPECT_EQ(back, ids);

  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"Name,UPN\nann,A1\n", "line 1: the header is not"},
      {"Record name,UPN\nann\n", "line 2: a row holds a record name and an identifier"},
      {"Record name,UPN\nann,A1\nann,A2\n", "line 3: \"ann\" given twice"},
      {"Record name,UPN\n,A1\n", "line 2: not a record name"},
      {"Record name,UPN\nann,\"A\n1\"\n", "line 2: not a record name"},
      {"Record name,UPN\nann,\"A1\n", "line 2:"},
  };
  for (const Case& c : cases) {
    SchoolIds kept = ids;
    const FileStatus parsed = ParseSchoolIds(c.text, kept);
    EXPECT_FALSE(parsed.ok) << c.text;
    EXPECT_NE(parsed.message.find(c.message), std::string::npos) << parsed.message;
    EXPECT_EQ(kept, ids) << c.text;
  }
}

// A renamed student keeps the comment and the identifier; the others are not touched.
TEST_F(ClassFilesTest, ARenameCarriesTheCommentAndTheIdentifierOver) {
  ASSERT_TRUE(SaveStudentComments("", {{"ann", "Good."}, {"bob", "Fine."}}).ok);
  ASSERT_TRUE(SaveSchoolIds("", {"UPN", {{"ann", "A1"}}}).ok);
  ASSERT_TRUE(CarryClassFilesOver("", "ann", "ann_lee").ok);
  StudentComments comments;
  ASSERT_TRUE(LoadStudentComments("", comments).ok);
  EXPECT_EQ(comments, (StudentComments{{"ann_lee", "Good."}, {"bob", "Fine."}}));
  SchoolIds ids;
  ASSERT_TRUE(LoadSchoolIds("", ids).ok);
  EXPECT_EQ(ids.by_record, (std::map<std::string, std::string>{{"ann_lee", "A1"}}));
  // Bob has no identifier: the file of identifiers stays byte for byte.
  const std::string before = ReadFile("school-ids.csv");
  ASSERT_TRUE(CarryClassFilesOver("", "bob", "bob_bell").ok);
  EXPECT_EQ(ReadFile("school-ids.csv"), before);
  // A file that cannot be read stops the carrying and says so.
  WriteFile("comments.txt", "stray\n");
  const FileStatus carried = CarryClassFilesOver("", "ann_lee", "lee");
  EXPECT_FALSE(carried.ok);
  EXPECT_NE(carried.message.find("the comments, line 1"), std::string::npos) << carried.message;
}

}  // namespace
}  // namespace mb
