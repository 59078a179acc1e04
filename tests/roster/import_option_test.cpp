/*
 * Imports small class lists into a real folder and checks four things: the status, the summary on
 * stdout, the messages on stderr and the records left on disk. The fixture starts each test with
 * one student, lee_ann, and with class defaults. Import writes the CSV text to class.csv and runs
 * ImportClassList with both streams captured; StudentName then loads a record to see what name was
 * stored. A refused row, an unusable file or identifiers that cannot be kept give 1, even when
 * other students were added; students already in the class do not.
 */
#include "roster/import_option.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "class/class_defaults.h"
#include "records/record_file.h"
#include "records/record_history.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

class ImportOptionTest : public test::InClassFolder {
 protected:
  void SetUp() override {
    InClassFolder::SetUp();
    // ImportClassList is passed no records folder, so it has to come from the class folder itself;
    // the tests look for the new records under the path written here.
    WriteFile("drive.bas", "\"records/\"\r\n");
    WriteRecord("records/", "lee_ann", Named("Lee, Ann"));
    // A class with defaults: without, every import also prints the note on them.
    ASSERT_TRUE(CreateClassDefaults("records/", UsualClassDefaults()).ok);
  }

  // Runs the import of `csv`; what it printed goes to `out` and `err`.
  int Import(const std::string& csv, std::string& out, std::string& err,
             const std::string& id_column = {}) {
    // Each call overwrites class.csv, so one test can import several times and the messages name
    // the same file.
    WriteFile("class.csv", csv);
    // GoogleTest allows one capture per stream at a time, so both must be ended below before a
    // test calls Import again or starts a capture of its own.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = ImportClassList("class.csv", id_column);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return status;
  }

  // The name comes back in the record's own CP437 bytes, not in the UTF-8 of the CSV. A failed
  // load is a non-fatal EXPECT because ASSERT cannot be used in a function that returns a value.
  static std::string StudentName(const std::string& record_name) {
    GradeRecord record;
    EXPECT_TRUE(LoadRecord("records/", record_name, record).ok) << record_name;
    return record.value[1];
  }
};

TEST_F(ImportOptionTest, AddsEveryGoodRowCountsTheClassesOwnAndSaysWhichWereRefused) {
  // Kept to show that a row for a student already in the class leaves that record the same byte
  // for byte.
  const std::string before = ReadFile("records/lee_ann.scr");
  std::string out;
  std::string err;
  EXPECT_EQ(
      Import("Name,Record\n\"Lee, Ann\",\n\"Bell, Bob\",\n\xC3\x89mile Zola,ez\n,x\n", out, err),
      1);
  EXPECT_EQ(out, "added 2 students, 1 already in the class, 1 row refused\n");
  EXPECT_EQ(err, "roster: class.csv:5: no student's name\n");
  EXPECT_EQ(StudentName("bell_bob"), "Bell, Bob");
  EXPECT_EQ(StudentName("ez"), "\x90mile Zola");
  EXPECT_EQ(ReadFile("records/lee_ann.scr"), before);
}

TEST_F(ImportOptionTest, EndsWithZeroWhenEveryRowWasAddedAndOneForAnUnusableFile) {
  std::string out;
  std::string err;
  EXPECT_EQ(Import("student\n\"Cruz, Eva\"\n", out, err), 0);
  EXPECT_EQ(out, "added 1 student\n");
  EXPECT_EQ(err, "");
  EXPECT_TRUE(fs::exists("records/cruz_eva.scr"));

  // A header without a student column ends the import before any row, so stdout lacks even a
  // summary of zero students.
  EXPECT_EQ(Import("grade\nA\n", out, err), 1);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("roster: class.csv:1: the header names no student column"), std::string::npos)
      << err;

  // Import would write class.csv first, so the missing file is tried by a direct call with its own
  // capture.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ImportClassList("missing.csv"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "roster: cannot read \"missing.csv\": No such file or directory\n");
}

// Class lists as offices and spreadsheets write them, imported, then imported again with one
// student more: the second run adds that one, counts the rest and ends with 0.
TEST_F(ImportOptionTest, TakesOfficeExportsAndAReImport) {
  // The texts in out and err are compared whole, so a note too many fails as surely as one
  // missing. The records must list every student of the csv, because their number is also the
  // expected count of the second import.
  struct Case {
    const char* what;
    std::string csv;
    const char* out;
    const char* err;  // notes of changed letters, and of the encoding
    std::vector<std::pair<const char*, const char*>> records;  // record name, field 1 (CP437)
  };
  // Some literals are broken after a hex escape because the escape takes in every hex digit that
  // follows: \xAD and then a in one literal would be read as a single number. The bytes differ by
  // side: í is C3 AD in the UTF-8 file and A1 in the record, while ü is FC in the Windows-1252
  // file and 81 in the record. Only letters without a CP437 form get a note, so García and Müller
  // have none.
  const Case cases[] = {
      {"UTF-8 with a byte-order mark, CRLF, quoted commas and letters CP437 lacks",
       "\xEF\xBB\xBFSurname,Given name,Form\r\n"
       "Kowalski,\xC5\x81ukasz,7B\r\n"
       "\"Garc\xC3\xAD"
       "a, Jr\",Mar\xC3\xAD"
       "a,7B\r\n"
       "Nguy\xE1\xBB\x85n,V\xC4\x83n An,7B\r\n",
       "added 3 students\n",
       "roster: class.csv:2: note: \"Kowalski, \xC5\x81ukasz\" is kept as \"Kowalski, Lukasz\" "
       "(\xC5\x81 as L)\n"
       "roster: class.csv:4: note: \"Nguy\xE1\xBB\x85n, V\xC4\x83n An\" is kept as \"Nguyen, Van "
       "An\" (\xE1\xBB\x85 as e, \xC4\x83 as a)\n",
       {{"kowalski_lukasz", "Kowalski, Lukasz"},
        {"garcia_jr_maria",
         "Garc\xA1"
         "a, Jr, Mar\xA1"
         "a"},
        {"nguyen_van_an", "Nguyen, Van An"}}},
      {"Windows-1252, as a spreadsheet's plain CSV writes it",
       "Name\r\n\"M\xFCller, J\xF6rg\"\r\n\"O\x92"
       "Brien, Se\xE1"
       "n\"\r\n",
       "added 2 students\n",
       "roster: class.csv: not UTF-8, so read as Windows-1252 (a spreadsheet's plain CSV); saving "
       "as \"CSV UTF-8\" leaves no guess\n"
       "roster: class.csv:3: note: \"O\xE2\x80\x99"
       "Brien, Se\xC3\xA1n\" is kept as \"O'Brien, "
       "Se\xC3\xA1n\" (\xE2\x80\x99 as ')\n",
       {{"muller_jorg", "M\x81ller, J\x94rg"}, {"o_brien_sean", "O'Brien, Se\xA0n"}}},
      {"semicolons with English heads",
       "Surname;Given name;Record\nBeck;Ute;ube\n\"Rau; Jr\";Ida;\n",
       "added 2 students\n",
       "",
       {{"ube", "Beck, Ute"}, {"rau_jr_ida", "Rau; Jr, Ida"}}},
  };
  for (const Case& c : cases) {
    std::string out;
    std::string err;
    const std::string csv = c.csv;
    EXPECT_EQ(Import(csv, out, err), 0) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
    EXPECT_EQ(err, c.err) << c.what;
    for (const auto& [record_name, student] : c.records) {
      EXPECT_EQ(StudentName(record_name), student) << c.what << ": " << record_name;
    }
    // The same file again, one student more: nothing is refused and the status is 0.
    EXPECT_EQ(Import(csv + "Zed,One\r\n", out, err), 0) << c.what;
    EXPECT_EQ(out,
              "added 1 student, " + std::to_string(c.records.size()) + " already in the class\n")
        << c.what;
  }
}

TEST_F(ImportOptionTest, RefusalsNameTheStudentAndTheCharacterAndQuoteAtMostSixtyCharacters) {
  std::string out;
  std::string err;
  // A single name of 10 MiB shows that the message stays short whatever the input: 60 characters
  // are quoted, then three dots.
  const std::string huge(10U * 1024U * 1024U, 'a');
  // The e after the Cyrillic letter is written \x65, since a plain e would be read as one more
  // digit of the escape before it. With both rows refused the summary is still printed, as 0
  // students.
  EXPECT_EQ(Import("name\n\"Petrov, \xD0\x96\x65nya\"\n" + huge + "\n", out, err), 1);
  EXPECT_EQ(out, "added 0 students, 2 rows refused\n");
  EXPECT_EQ(err,
            "roster: class.csv:2: \"Petrov, \xD0\x96\x65nya\": the character \xD0\x96 (Cyrillic "
            "capital letter zhe) has no place in a record, nor any near letter\n"
            "roster: class.csv:3: the name \"" +
                std::string(60, 'a') + "...\" is longer than 25 characters\n");
}

TEST_F(ImportOptionTest, ARecordThatCannotBeCreatedIsARefusedRow) {
  // A file in the way that the listing does not count as a student.
  fs::create_directory("records/bob.scr");
  std::string out;
  std::string err;
  EXPECT_EQ(Import("name,id\nBell Bob,bob\nCruz Eva,eva\n", out, err), 1);
  EXPECT_EQ(out, "added 1 student, 1 row refused\n");
  // Searching backwards from position 0 can only match at the start, so this checks how the
  // message begins and leaves its wording open. The check on eva below shows that the row after
  // the failed one is still imported.
  EXPECT_EQ(err.rfind("roster: class.csv:2: ", 0), 0u) << err;
  EXPECT_TRUE(fs::exists("records/eva.scr"));
}

TEST_F(ImportOptionTest, WithoutClassDefaultsANoteSaysTheStudentsHaveNoCutOffs) {
  fs::remove("records/class.defaults.scr");
  std::string out;
  std::string err;
  EXPECT_EQ(Import("student\n\"Cruz, Eva\"\n", out, err), 0);
  EXPECT_EQ(out, "added 1 student\n");
  EXPECT_EQ(err,
            "roster: this class has no defaults: the students get no weights or cut-offs.\n"
            "roster: in roster, d sets them (the usual cut-offs offered) and a applies them.\n");
  // Walks the text by its newlines: end - start is the length of a line without its newline, and
  // the next line starts one past it.
  for (size_t start = 0, end = 0; (end = err.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 80u) << "each line fits an 80-column terminal";
  }
  EXPECT_FALSE(ClassDefaultsExist("records/")) << "an import makes no defaults of its own";
  // Nothing to add, nothing to note.
  Import("student\n\"Cruz, Eva\"\n", out, err);
  EXPECT_EQ(err.find("no defaults"), std::string::npos) << err;
}

TEST_F(ImportOptionTest, ARemovedStudentsRecordNameIsARefusedRow) {
  // A new record under the name would take the removed student's history over as its own.
  WriteRecord("records/", "bob", Named("Bell, Bob"));
  RecordVersion moved;
  // The move takes bob.scr out of the folder, so the name looks free by the files alone; only the
  // history still ties it to the removed student.
  ASSERT_TRUE(MoveRecordIntoHistory("records/", "bob", moved).ok);
  std::string out;
  std::string err;
  EXPECT_EQ(Import("name,id\nBell Bob,bob\n", out, err), 1);
  EXPECT_EQ(out, "added 0 students, 1 row refused\n");
  EXPECT_EQ(err,
            "roster: class.csv:2: \"bob\" is a removed student's record name: recover that "
            "student instead\n");
  EXPECT_FALSE(fs::exists("records/bob.scr"));
}

// The identifiers of the students added join the class's file; those already there stay.
TEST_F(ImportOptionTest, KeepsTheSchoolsIdentifiersOfTheStudentsAdded) {
  WriteFile("school-ids.csv", "Record name,Pupil ref\r\nlee_ann,P1\r\n");
  std::string out;
  std::string err;
  // The column is asked for as "pupil ref" and found as "Pupil ref", so case does not matter. Lee,
  // Ann keeps P1 although her row says P9, because she was not added by this import. The new line
  // for bob_bell goes before lee_ann, in the order of the record names.
  EXPECT_EQ(Import("Name,Pupil ref\nBob Bell,P2\n\"Lee, Ann\",P9\n", out, err, "pupil ref"), 0);
  EXPECT_EQ(out, "added 1 student, 1 already in the class\n");
  EXPECT_EQ(ReadFile("school-ids.csv"), "Record name,Pupil ref\r\nbob_bell,P2\r\nlee_ann,P1\r\n");

  // A file of identifiers that cannot be read is said so; the students are added all the same.
  WriteFile("school-ids.csv", "not a header\n");
  // No identifier column is asked for here, yet the UPN column is taken as one, which is why the
  // unreadable file matters. The status is 1 although no row was refused.
  EXPECT_EQ(Import("Name,UPN\nCy Dee,C3\n", out, err), 1);
  EXPECT_EQ(out, "added 1 student\n");
  EXPECT_NE(err.find("the school identifiers are not kept"), std::string::npos) << err;
  EXPECT_EQ(StudentName("cy_dee"), "Cy Dee");
}

}  // namespace
}  // namespace mb
