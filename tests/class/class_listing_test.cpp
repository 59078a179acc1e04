/*
 * Checks how a folder of record files becomes a graded and sorted class list. FindRecordNames
 * picks the files that a data path names, ListClass turns them into sorted entries, and
 * GradeStudent works out an entry's standing, average and letter, which StandingText puts into
 * words. A record that cannot be read stays in the list with its error. ShowEntries and
 * ReadEntries carry a listing as text, because the permission test gets its result from
 * RunUnprivileged as a string.
 */
#include "class/class_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/roster_fixture.h"
#include "support/unprivileged.h"

namespace mb {
namespace {

using test::InClassFolder;

// Works on a copy. FindRecordNames is not held to an order, so both sides of a comparison go
// through here first.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class FindRecordNamesTest : public InClassFolder {};

TEST_F(FindRecordNamesTest, TakesTheFilesTheDataPathPrefixNames) {
  // One class folder holding records of every shape; each DataPath must pick out its own.
  WriteFile("records/ann.scr", "");
  WriteFile("records/p1-bob.scr", "");
  WriteFile("records/p2-cy.scr", "");
  WriteFile("records/notes.txt", "");
  // Has ".scr" inside its name but not at the end, so it must be left out.
  WriteFile("records/ann.scr.bak", "");
  WriteFile("records/p1-.scr", "");  // an empty RecordName is no student
  // The class defaults are no student; "p1-class.defaults" is one under DataPath "records/".
  WriteFile("records/class.defaults.scr", "");
  WriteFile("records/p1-class.defaults.scr", "");
  // A record one folder further down: the search must not descend into subfolders.
  WriteFile("records/history/ann.20261224T002830.000000001Z.scr", "");
  // A directory with the right ending must not pass for a record.
  std::filesystem::create_directories("records/dir.scr");
  WriteFile("here.scr", "");
  // Lies beside the records folder, not in it. With the data path "records" the file's name begins
  // with that prefix, which leaves "-dee".
  WriteFile("records-dee.scr", "");

  struct Case {
    const char* data_path;
    std::vector<std::string> want;
  };
  // The part after the last slash is a prefix of the file name and is cut off along with ".scr".
  // Under "records/p1-", p1-bob.scr gives "bob", p1-.scr leaves nothing and p1-class.defaults.scr
  // leaves the class defaults, so the last two drop out. Under "records/" the same two files are
  // ordinary names.
  const Case cases[] = {
      {"records/", {"ann", "p1-", "p1-bob", "p1-class.defaults", "p2-cy"}},
      {"records/p1-", {"bob"}},
      {"", {"here", "records-dee"}},
      {"records", {"-dee"}},  // no separator: the prefix is glued to the folder's name
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    const FileStatus status = FindRecordNames(c.data_path, names);
    EXPECT_TRUE(status.ok) << "DataPath \"" << c.data_path << "\": " << status.message;
    EXPECT_EQ(Sorted(names), Sorted(c.want)) << "DataPath \"" << c.data_path << "\"";
  }
}

TEST_F(FindRecordNamesTest, AMissingFolderIsAFailureNamingIt) {
  // Starts with an old name to prove that a failed search empties the list, so a caller cannot
  // take names from an earlier folder for this one's.
  std::vector<std::string> names{"stale"};
  const FileStatus status = FindRecordNames("missing/", names);
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find("\"missing/\""), std::string::npos) << status.message;
  EXPECT_TRUE(names.empty());
}

class ListClassTest : public InClassFolder {};

TEST_F(ListClassTest, SortsByStudentNameThenRecordNameIgnoringCase) {
  // Written out of order on purpose. The empty name sorts first, then the three Adams entries tie
  // once case is ignored and go by record name: a1, a9, z1. A plain byte order would put "adams"
  // after "Baker".
  WriteRecord("records/", "z1", Named("adams, Kim"));
  WriteRecord("records/", "b2", Named("Baker, Lee"));
  WriteRecord("records/", "a9", Named("Adams, Kim"));
  WriteRecord("records/", "a1", Named("Adams, Kim"));
  WriteRecord("records/", "c", Named(""));
  const ClassListing listing = ListClass("records/");
  ASSERT_TRUE(listing.status.ok) << listing.status.message;
  std::vector<std::string> order;
  for (const RosterEntry& entry : listing.entries) {
    order.push_back(entry.record_name);
  }
  // Same name in another case sorts by RecordName; the exact bytes only break full ties.
  EXPECT_EQ(order, (std::vector<std::string>{"c", "a1", "a9", "z1", "b2"}));
}

// The entries of a listing as text, one per line: RecordName, standing, student name, error.
std::string ShowEntries(const ClassListing& listing) {
  std::string text = listing.status.ok ? "ok\n" : "failed " + listing.status.message + "\n";
  for (const RosterEntry& entry : listing.entries) {
    // Tabs separate the fields and a line break ends the entry, so neither may occur inside a
    // field. The average and letter are not written, so an entry read back has just their
    // defaults.
    text += entry.record_name + '\t' + std::to_string(static_cast<int>(entry.standing)) + '\t' +
            entry.student_name + '\t' + entry.error + '\n';
  }
  return text;
}

// The listing ShowEntries wrote, read back.
ClassListing ReadEntries(const std::string& text) {
  ClassListing listing;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  // After a failure the whole first line becomes the message, with the word "failed" still in
  // front. It is used for display in the assertion.
  listing.status = FileStatus{line == "ok", line == "ok" ? "" : line};
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    RosterEntry entry;
    std::string standing;
    std::getline(fields, entry.record_name, '\t');
    std::getline(fields, standing, '\t');
    std::getline(fields, entry.student_name, '\t');
    // Without an error the line ends in a tab, so this read finds nothing and leaves the error
    // empty.
    std::getline(fields, entry.error, '\t');
    // The standing travels as the number of its enum value. std::stoi throws on anything else, so
    // the columns here must keep step with ShowEntries.
    entry.standing = static_cast<StudentStanding>(std::stoi(standing));
    listing.entries.push_back(entry);
  }
  return listing;
}

TEST_F(ListClassTest, AnUnreadableRecordIsListedWithItsReason) {
  WriteRecord("records/", "good", Named("Good, Gail"));
  WriteFile("records/short.scr", "\"Short, Sam\",\"1\"\r\n");  // far fewer than 102 items
  // A whole record: only the missing permission can make it unreadable.
  WriteRecord("records/", "locked", Named("Locked, Lou"));
  std::filesystem::permissions("records/locked.scr", std::filesystem::perms::none);

  // The superuser reads a file without permissions, so the class is listed as an ordinary user.
  std::filesystem::permissions(
      folder_.path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                        std::filesystem::perms::others_exec);
  const std::optional<std::string> seen =
      test::RunUnprivileged([] { return ShowEntries(ListClass("records/")); });
  ASSERT_TRUE(seen.has_value()) << "the class could not be listed as an ordinary user";
  const ClassListing listing = ReadEntries(*seen);
  ASSERT_TRUE(listing.status.ok) << listing.status.message;
  ASSERT_EQ(listing.entries.size(), 3u);
  for (const RosterEntry& entry : listing.entries) {
    // Entries are told apart by record name, so this test does not depend on their order.
    if (entry.record_name == "good") {
      EXPECT_EQ(entry.standing, StudentStanding::kNoScores);
      EXPECT_EQ(entry.student_name, "Good, Gail");
      continue;
    }
    EXPECT_EQ(entry.standing, StudentStanding::kUnreadable) << entry.record_name;
    EXPECT_EQ(StandingText(entry), "unreadable") << entry.record_name;
    // The reason must name the file, so that the user knows which record to look at.
    EXPECT_NE(entry.error.find("records/" + entry.record_name + ".scr"), std::string::npos)
        << entry.record_name << ": " << entry.error;
    if (entry.record_name == "locked") {
      EXPECT_NE(entry.error.find("Permission denied"), std::string::npos) << entry.error;
    }
  }
  std::filesystem::permissions("records/locked.scr", std::filesystem::perms::owner_all);
}

TEST(GradeStudentTest, StandsAsMarkbookWouldShowIt) {
  struct Case {
    const char* what;
    // Pairs of field number and text. In these cases fields 2 and 3 are weights, 6 and 7 scores,
    // 90 the adjustment and 91 to 102 the cut-offs from the best letter down.
    std::vector<std::pair<int, std::string>> values;
    StudentStanding standing;
    int16_t average;
    std::string text;
  };
  // The checks have an order: no scores comes before rejected weights, and rejected weights before
  // absent cut-offs, since the "40 30 0 0" case has no cut-offs either. A score equal to a cut-off
  // reaches it: 80 plus the adjustment of 5 is 85, which earns "A " at a cut-off of 85. An 82
  // misses 90 and 87 but reaches 80, the third cut-off, so it gets "B+". With cut-offs 90, 80, 95,
  // 70 the 95 breaks the falling order, and the average of 85 stays without a letter.
  const Case cases[] = {
      {"no scores at all", {}, StudentStanding::kNoScores, 0, "no scores"},
      {"no scores, weights that would be rejected",
       {{2, "40"}, {3, "30"}},
       StudentStanding::kNoScores,
       0,
       "no scores"},
      {"weights 40 30 0 0 are rejected",
       {{2, "40"}, {3, "30"}, {6, "80"}},
       StudentStanding::kWeightsRejected,
       0,
       "weights rejected"},
      {"empty cut-offs give no letter, only the average",
       {{6, "80"}, {7, "90"}},
       StudentStanding::kNoCutoffs,
       85,
       "no cut-offs"},
      {"cut-offs out of order give no letter",
       {{6, "85"}, {91, "90"}, {92, "80"}, {93, "95"}, {94, "70"}},
       StudentStanding::kCutoffsOutOfOrder,
       85,
       "bad cut-off order"},
      {"no scores wins over unusable cut-offs",
       {{91, "50"}, {92, "60"}},
       StudentStanding::kNoScores,
       0,
       "no scores"},
      {"adjustment is added before the letter",
       {{6, "80"}, {90, "5"}, {91, "85"}, {92, "80"}},
       StudentStanding::kGraded,
       85,
       "A "},
      {"letter from the cut-off bands",
       {{6, "82"}, {91, "90"}, {92, "87"}, {93, "80"}},
       StudentStanding::kGraded,
       82,
       "B+"},
      {"below every cut-off: no letter",
       {{6, "10"},
        {91, "90"},
        {92, "80"},
        {93, "70"},
        {94, "60"},
        {95, "50"},
        {96, "40"},
        {97, "35"},
        {98, "30"},
        {99, "25"},
        {100, "20"},
        {101, "15"},
        {102, "12"}},
       StudentStanding::kGraded,
       10,
       ""},
  };
  for (const Case& c : cases) {
    // Fields not listed in the case keep the value a new record has, so a case spells out just
    // what matters to it.
    GradeRecord record;
    record.value[1] = "Lee";
    for (const auto& [field, text] : c.values) {
      record.value[static_cast<size_t>(field)] = text;
    }
    RosterEntry entry;
    GradeStudent(record, entry);
    EXPECT_EQ(entry.standing, c.standing) << c.what;
    EXPECT_EQ(StandingText(entry), c.text) << c.what;
    EXPECT_EQ(entry.student_name, "Lee") << c.what;
    // Where the entry has no final average, the number in the table is not compared.
    if (HasFinalAverage(entry)) {
      EXPECT_EQ(entry.final_average, c.average) << c.what;
    }
  }
}

}  // namespace
}  // namespace mb
