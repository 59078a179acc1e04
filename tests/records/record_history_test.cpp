#include "records/record_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "records/record_as_loaded.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "records/record_save.h"
#include "support/failing_calls.h"
#include "support/fixed_clock.h"
#include "support/kept_versions.h"
#include "support/record_builder.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// 2026-12-24 00:28:30.123456789 UTC: 20811 days (56 years with 14 leap days, then 357 days of
// 2026) of 86400 s, plus 28 min 30 s.
constexpr int64_t kChristmasEve = 1'798'072'110'123'456'789;

TEST(VersionStampTest, SpellsUtcToTheNanosecondAndReadsBack) {
  struct Case {
    int64_t unix_ns;
    const char* stamp;
  };
  const Case cases[] = {
      {0, "19700101T000000.000000000Z"},
      {kChristmasEve, "20261224T002830.123456789Z"},
      {1'709'208'000'000'000'000, "20240229T120000.000000000Z"},  // a leap day, noon
      {-1, "19691231T235959.999999999Z"},                         // before 1970
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VersionStamp(c.unix_ns), c.stamp) << c.unix_ns;
    EXPECT_EQ(ParseVersionStamp(c.stamp), c.unix_ns) << c.stamp;
  }
  for (const char* bad : {"20261324T002830.123456789Z", "20260230T000000.000000000Z",
                          "20261224T242830.123456789Z", "20261224T002830.123456789",
                          "20261224 002830.123456789Z", "2026122xT002830.123456789Z", ""}) {
    EXPECT_FALSE(ParseVersionStamp(bad).has_value()) << bad;
  }
}

TEST(VersionStampTest, DatesNoTimeValueHoldsAreNoTimes) {
  // The nanoseconds since 1970 hold from 1677-09-21 to 2262-04-11 23:47:16.854775807.
  struct Case {
    const char* stamp;
    bool parses;
  };
  const Case cases[] = {
      {"22620411T234716.854775807Z", true},   // the last nanosecond there is
      {"22620411T234716.854775808Z", false},  // one on
      {"22630101T000000.000000000Z", false},
      {"30000101T000000.000000000Z", false},  // once listed as 1830
      {"99991231T235959.999999999Z", false},
      {"16780101T000000.000000000Z", true},
      {"16770101T000000.000000000Z", false},
      {"00000101T000000.000000000Z", false},
  };
  for (const Case& c : cases) {
    const std::optional<int64_t> time = ParseVersionStamp(c.stamp);
    EXPECT_EQ(time.has_value(), c.parses) << c.stamp;
    if (time) {
      EXPECT_EQ(VersionStamp(*time), c.stamp);
    }
  }
}

TEST(HistoryFolderTest, SitsInTheFolderOfTheRecordFiles) {
  EXPECT_EQ(HistoryFolder("records/"), "records/history/");
  EXPECT_EQ(HistoryFolder("records/p1-"), "records/history/");
  EXPECT_EQ(HistoryFolder(""), "history/");
  const RecordVersion version = VersionAt("records/p1-", "ann", kChristmasEve);
  EXPECT_EQ(VersionFileName(version), "records/history/p1-ann.20261224T002830.123456789Z.scr");
}

class RecordHistoryTest : public test::InClassFolder {
 protected:
  void SetUp() override {
    InClassFolder::SetUp();
    fs::create_directories("records");
  }

  static std::vector<std::string> VersionBytes(std::string_view record_name) {
    return test::KeptVersionBytes("records/", record_name);
  }
};

TEST_F(RecordHistoryTest, KeepsACopyOfTheCurrentFileAndLeavesTheFile) {
  EXPECT_TRUE(KeepRecordHistory("records/", "ann").ok);  // no record yet: nothing to keep
  fs::create_symlink("nowhere.scr", "records/link.scr");
  EXPECT_TRUE(KeepRecordHistory("records/", "link").ok);  // nor a link to no file
  EXPECT_FALSE(fs::exists("records/history"));

  WriteFile("records/ann.scr", "first");
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  WriteFile("records/ann.scr", "second");
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  EXPECT_EQ(ReadFile("records/ann.scr"), "second");
  EXPECT_EQ(VersionBytes("ann"), (std::vector<std::string>{"second", "first"}));
}

TEST_F(RecordHistoryTest, SavesThatChangeNothingKeepOneVersion) {
  // A score typed over, then three presses of S, through the one save path: the first keeps the
  // record it replaces, the others replace nothing.
  GradeRecord record = Named("Lee, Ann");
  test::SetScore(record, 1, 1, "60");
  WriteRecord("records/", "ann", record);
  const std::string with_60 = FormatRecordFile(record);
  RecordAsLoaded loaded;
  ASSERT_TRUE(ReadRecordAsItStands("records/", "ann", loaded).ok);
  test::SetScore(record, 1, 1, "85");
  for (int press = 1; press <= 3; ++press) {
    const SaveResult saved = SaveLoadedRecord("records/", "ann", record, loaded, false);
    ASSERT_EQ(saved.outcome, SaveOutcome::kSaved) << press << ": " << saved.reason;
  }
  EXPECT_EQ(VersionBytes("ann"), (std::vector<std::string>{with_60}));
  EXPECT_EQ(ReadFile("records/ann.scr"), FormatRecordFile(record));

  // Nor does the history take a copy of what its newest version holds, whoever asks.
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  EXPECT_EQ(VersionBytes("ann"), (std::vector<std::string>{FormatRecordFile(record), with_60}));

  // Back to 60, kept before but not the newest: a version again.
  WriteFile("records/ann.scr", with_60);
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  EXPECT_EQ(VersionBytes("ann").size(), 3u);
}

TEST_F(RecordHistoryTest, TimesOutOfRangeAreListedApartAndNeverNewest) {
  const test::ScopedFixedClock clock(kChristmasEve);
  WriteFile("records/ann.scr", "older");
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  // Planted names: past the last time there is, before the first, and far ahead of the clock.
  for (const char* stamp : {"30000101T000000.000000000Z", "16000101T000000.000000000Z",
                            "22000101T000000.000000000Z", "20261399T000000.000000000Z"}) {
    WriteFile(std::string("records/history/ann.") + stamp + ".scr", stamp);
  }
  WriteFile("records/ann.scr", "newer");
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);

  std::vector<RecordVersion> versions;
  ASSERT_TRUE(ListRecordVersions("records/", "ann", versions).ok);
  ASSERT_EQ(versions.size(), 6u);
  // The versions kept by the clock first, newest first, each named by the clock's time: the
  // planted 2200 does not drag the next version's time after it.
  EXPECT_TRUE(versions[0].in_range);
  EXPECT_EQ(versions[0].time_ns, kChristmasEve + 1);
  EXPECT_EQ(ReadFile(VersionFileName(versions[0])), "newer");
  EXPECT_EQ(versions[1].time_ns, kChristmasEve);
  std::vector<std::string> apart;
  for (size_t i = 2; i < versions.size(); ++i) {
    EXPECT_FALSE(versions[i].in_range) << versions[i].name;
    apart.emplace_back(VersionStampText(versions[i]));
  }
  EXPECT_EQ(apart,
            (std::vector<std::string>{"16000101T000000.000000000Z", "20261399T000000.000000000Z",
                                      "22000101T000000.000000000Z", "30000101T000000.000000000Z"}));

  // Renamed, such a version keeps the stamp its name had.
  const RecordVersion renamed = RenamedVersion("records/p1-", "bob", versions.back());
  EXPECT_EQ(VersionFileName(renamed), "records/history/p1-bob.30000101T000000.000000000Z.scr");
}

TEST_F(RecordHistoryTest, NamesStayUniqueAndTheBoundDropsTheOldest) {
  // A clock standing still makes every version at one instant: each still gets a name of its own.
  const test::ScopedFixedClock clock(kChristmasEve);
  const size_t kept = kMaxVersionsPerRecord + 3;
  for (size_t i = 1; i <= kept; ++i) {
    WriteFile("records/ann.scr", "v" + std::to_string(i));
    ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok) << i;
  }
  std::vector<std::string> want;
  for (size_t i = kept; i > kept - kMaxVersionsPerRecord; --i) {
    want.push_back("v" + std::to_string(i));
  }
  EXPECT_EQ(VersionBytes("ann"), want);  // v1 to v3 dropped
  std::vector<RecordVersion> versions;
  ASSERT_TRUE(ListRecordVersions("records/", "ann", versions).ok);
  EXPECT_EQ(versions.front().time_ns, kChristmasEve + static_cast<int64_t>(kept) - 1);
}

TEST_F(RecordHistoryTest, KeepsEachRecordsVersionsApart) {
  for (const char* name : {"ann", "ann.x", "anna"}) {
    WriteFile(RecordFileName("records/", name), name);
    ASSERT_TRUE(KeepRecordHistory("records/", name).ok) << name;
  }
  WriteFile("records/p1-ann.scr", "p1");
  ASSERT_TRUE(KeepRecordHistory("records/p1-", "ann").ok);
  WriteFile("records/history/ann.not-a-time.scr", "stray");
  WriteFile("records/history/notes.txt", "stray");

  EXPECT_EQ(VersionBytes("ann"), (std::vector<std::string>{"ann"}));
  EXPECT_EQ(VersionBytes("ann.x"), (std::vector<std::string>{"ann.x"}));
  std::vector<KeptVersion> kept;
  ASSERT_TRUE(ListKeptVersions("records/p1-", kept).ok);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].record_name, "ann");
  EXPECT_EQ(ReadFile(VersionFileName(kept[0].version)), "p1");
}

TEST_F(RecordHistoryTest, AFailureNamesTheCauseAndLeavesTheRecord) {
  WriteFile("records/ann.scr", "marks");
  {
    const test::ScopedCallFault fault("mkdirat", EACCES, "history");
    const FileStatus kept = KeepRecordHistory("records/", "ann");
    EXPECT_FALSE(kept.ok);
    EXPECT_NE(kept.message.find("records/history"), std::string::npos) << kept.message;
    EXPECT_NE(kept.message.find("Permission denied"), std::string::npos) << kept.message;
  }
  {
    fs::create_directories("records/history");
    const test::ScopedCallFault fault("write", ENOSPC);
    EXPECT_FALSE(KeepRecordHistory("records/", "ann").ok);
  }
  EXPECT_EQ(ReadFile("records/ann.scr"), "marks");
  EXPECT_TRUE(fs::is_empty("records/history"));  // the partial copy was removed
}

TEST_F(RecordHistoryTest, MovingIntoTheHistoryKeepsTheFileItself) {
  WriteFile("records/ann.scr", "marks");
  struct stat before {};
  ASSERT_EQ(stat("records/ann.scr", &before), 0);
  RecordVersion moved;
  ASSERT_TRUE(MoveRecordIntoHistory("records/", "ann", moved).ok);
  EXPECT_FALSE(fs::exists("records/ann.scr"));
  struct stat after {};
  ASSERT_EQ(stat(VersionFileName(moved).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile(VersionFileName(moved)), "marks");
  EXPECT_FALSE(MoveRecordIntoHistory("records/", "ann", moved).ok);  // nothing left to move
}

}  // namespace
}  // namespace mb
