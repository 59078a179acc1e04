#include "class/class_order.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mb {
namespace {

RosterEntry Entry(std::string student_name, std::string record_name) {
  RosterEntry entry;
  entry.student_name = std::move(student_name);
  entry.record_name = std::move(record_name);
  return entry;
}

// Names are CP437 bytes: the accented capitals sit at other codes than their small letters, and
// often above them, so a byte order alone would split "Emile"-like names by case.
TEST(RosterOrderTest, IgnoresTheCaseOfCp437Letters) {
  struct Case {
    const char* what;
    RosterEntry first;
    RosterEntry second;
  };
  const Case cases[] = {
      {"ASCII", Entry("adams", "z"), Entry("Baker", "a")},
      {"E acute", Entry("\x90lan", "z"), Entry("\x82mile", "a")},
      {"C cedilla",
       Entry("\x87"
             "am",
             "z"),
       Entry("\x80"
             "elik",
             "a")},
      {"U umlaut",
       Entry("\x9A"
             "b",
             "z"),
       Entry("\x81mlaut", "a")},
      {"A umlaut",
       Entry("\x8E"
             "b",
             "z"),
       Entry("\x84rm", "a")},
      {"A ring",
       Entry("\x8F"
             "b",
             "z"),
       Entry("\x86"
             "c",
             "a")},
      {"AE",
       Entry("\x92"
             "b",
             "z"),
       Entry("\x91"
             "c",
             "a")},
      {"O umlaut",
       Entry("\x99"
             "b",
             "z"),
       Entry("\x94"
             "c",
             "a")},
      {"N tilde", Entry("\xA5ora", "z"), Entry("\xA4u", "a")},
      {"sigma",
       Entry("\xE4"
             "b",
             "z"),
       Entry("\xE5"
             "c",
             "a")},
      {"phi",
       Entry("\xE8"
             "b",
             "z"),
       Entry("\xED"
             "c",
             "a")},
      // The same name in another case leaves the order to the RecordName.
      {"same name, ASCII", Entry("adams", "a"), Entry("Adams", "b")},
      {"same name, E acute", Entry("\x82mile", "a"), Entry("\x90mile", "b")},
      {"same name, E acute reversed", Entry("\x90mile", "a"), Entry("\x82mile", "b")},
      {"same name, N tilde", Entry("\xA4u", "a"), Entry("\xA5U", "b")},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ComesBefore(c.first, c.second)) << c.what;
    EXPECT_FALSE(ComesBefore(c.second, c.first)) << c.what;
  }
}

// Puts the C locale's collation back, whatever a test set.
class CollationTest : public ::testing::Test {
 protected:
  void TearDown() override { std::setlocale(LC_COLLATE, "C"); }
};

std::vector<std::string> RecordNames(const std::vector<RosterEntry>& entries) {
  std::vector<std::string> names;
  for (const RosterEntry& entry : entries) {
    names.push_back(entry.record_name);
  }
  return names;
}

// Surname first, accents and case aside, under the code-point collations (our own key) and under
// a real one (the system's key). The byte order would put "\x9Anal" (U umlaut) and "\x90mile"
// (E acute) after "Zimmer".
TEST_F(CollationTest, SortsBySurnameWithAccentsInPlaceUnderEachLocale) {
  const std::vector<RosterEntry> want = {
      Entry("Bach, Anna", "bach"),
      Entry("Jonas B\x94hm", "boehm"),
      Entry("Eva Braun", "braun"),
      Entry("\x90mile Durand", "durand"),
      Entry("Lee, Ann", "lee1"),
      Entry("Bea Lee", "lee2"),
      Entry("Lee, Bob", "lee3"),
      Entry("\x9Anal, Kemal", "uenal"),
      Entry("\x82lodie \x90tienne", "etienne-x"),
      Entry("Hans Zimmer", "zimmer"),
  };
  // "Etienne" with accents files under E, between Durand and Lee.
  const std::vector<std::string> want_names = {"bach", "boehm", "braun", "durand", "etienne-x",
                                               "lee1", "lee2",  "lee3",  "uenal",  "zimmer"};
  std::string missing;
  for (const char* locale : {"C", "POSIX", "C.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_COLLATE, locale) == nullptr) {
      missing += std::string(missing.empty() ? "" : ", ") + locale;
      continue;
    }
    std::vector<RosterEntry> entries(want.rbegin(), want.rend());
    SortRoster(entries);
    EXPECT_EQ(RecordNames(entries), want_names) << "under " << locale;
  }
  // The code-point locales alone do not try the user's collation: say so rather than pass.
  if (!missing.empty()) {
    GTEST_SKIP() << "not installed here, so not tried: " << missing << " (.ci/run generates them)";
  }
}

TEST_F(CollationTest, FindsTheSurnameByCommaOrElseTheLastWord) {
  struct Case {
    const char* first;
    const char* second;
  };
  const Case same[] = {
      {"Lee, Ann", "Ann Lee"},
      {"  Lee ,  Ann ", "Ann Lee"},
      {"Lee, Ann Marie", "Ann Marie Lee"},
      {"Plato", "Plato, "},
  };
  for (const Case& c : same) {
    EXPECT_EQ(NameSortKey(c.first), NameSortKey(c.second)) << c.first << " / " << c.second;
  }
  // "Ann Marie Lee" has Lee as the surname, so it comes before a Marie with another surname.
  EXPECT_LT(NameSortKey("Ann Marie Lee"), NameSortKey("Marie Mason"));
  EXPECT_LT(NameSortKey("Zed Adams"), NameSortKey("Adam Zed"));
}

RosterEntry Graded(std::string record_name, int16_t average, std::string letter,
                   std::optional<int16_t> to_date) {
  RosterEntry entry = Entry(record_name, record_name);
  entry.standing = StudentStanding::kGraded;
  entry.final_average = average;
  entry.to_date = to_date;
  entry.letter = std::move(letter);
  return entry;
}

RosterEntry Standing(std::string record_name, StudentStanding standing) {
  RosterEntry entry = Entry(record_name, record_name);
  entry.standing = standing;
  return entry;
}

// Each order each way over one class holding every kind of student; the names are the record
// names, so the name order is plain to read.
TEST(RosterOrdersTest, EachOrderEachWay) {
  const std::vector<RosterEntry> base = {
      Graded("amy", 91, "A ", 91),
      Graded("bob", 78, "C+", 85),
      // cut-offs of her own: the same average, a lower letter; marks only where no weight is
      Graded("cat", 91, "A-", std::nullopt),
      Graded("dan", 64, "D ", 80),
      Graded("eve", 40, "", 40),  // graded, but no cut-off holds
      Graded("fay", 78, "C+", 78),
      Standing("gus", StudentStanding::kNoScores),
      Standing("hal", StudentStanding::kUnreadable),
      Standing("ida", StudentStanding::kWeightsRejected),
  };
  struct Case {
    RosterOrder order;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {{OrderKey::kName, false}, {"amy", "bob", "cat", "dan", "eve", "fay", "gus", "hal", "ida"}},
      {{OrderKey::kName, true}, {"ida", "hal", "gus", "fay", "eve", "dan", "cat", "bob", "amy"}},
      {{OrderKey::kAverage, false},
       {"amy", "cat", "bob", "fay", "dan", "eve", "ida", "gus", "hal"}},
      {{OrderKey::kAverage, true}, {"eve", "dan", "bob", "fay", "amy", "cat", "ida", "gus", "hal"}},
      {{OrderKey::kToDate, false}, {"amy", "bob", "dan", "fay", "eve", "cat", "ida", "gus", "hal"}},
      {{OrderKey::kToDate, true}, {"eve", "fay", "dan", "bob", "amy", "cat", "ida", "gus", "hal"}},
      {{OrderKey::kLetter, false}, {"amy", "cat", "bob", "fay", "dan", "eve", "ida", "gus", "hal"}},
      {{OrderKey::kLetter, true}, {"dan", "bob", "fay", "cat", "amy", "eve", "ida", "gus", "hal"}},
  };
  for (const Case& c : cases) {
    std::vector<RosterEntry> entries(base.rbegin(), base.rend());
    SortRoster(entries, c.order);
    EXPECT_EQ(RecordNames(entries), c.want)
        << "key " << static_cast<int>(c.order.key) << (c.order.reversed ? " reversed" : "");
  }
}

// Sorting again sorts on numbers made from the names once: after every toggle, and after a
// rename, the list must still be in the order ComesBefore gives, ties in average, letter and
// name included.
TEST(RosterOrdersTest, EveryResortAgreesWithComesBefore) {
  const char* names[] = {"Lee, Ann", "ann lee", "M\x81ller, Eve", "Zed", "\x90mile Roux", "Bo"};
  const char* letters[] = {"A ", "B+", "C ", "F ", ""};
  const StudentStanding standings[] = {
      StudentStanding::kGraded,          StudentStanding::kGraded,
      StudentStanding::kNoCutoffs,       StudentStanding::kCutoffsOutOfOrder,
      StudentStanding::kWeightsRejected, StudentStanding::kNoScores,
      StudentStanding::kUnreadable};
  std::vector<RosterEntry> entries;
  for (int i = 0; i < 300; ++i) {
    RosterEntry entry = Entry(names[(i * 7) % 6], "r" + std::to_string((i * 37) % 300));
    entry.standing = standings[(i * 5) % 7];
    entry.final_average = static_cast<int16_t>((i * 13) % 9 - 2);  // many ties, some negative
    if (entry.standing == StudentStanding::kGraded) {
      entry.letter = letters[(i * 3) % 5];
    }
    if (i % 4 != 0) {
      entry.to_date = static_cast<int16_t>((i * 11) % 7 - 1);
    }
    entries.push_back(entry);
  }
  const auto check = [&entries](RosterOrder order, const char* when) {
    SortRoster(entries, order);
    for (size_t i = 1; i < entries.size(); ++i) {
      ASSERT_FALSE(ComesBefore(entries[i], entries[i - 1], order))
          << when << ": key " << static_cast<int>(order.key) << (order.reversed ? " reversed" : "")
          << ", " << entries[i - 1].record_name << " before " << entries[i].record_name;
    }
  };
  for (const OrderKey key :
       {OrderKey::kName, OrderKey::kAverage, OrderKey::kToDate, OrderKey::kLetter}) {
    check({key, false}, "toggled");
    check({key, true}, "toggled");
  }
  entries[10].student_name = "Aaron, Abe";
  entries[10].name_key.clear();
  entries.push_back(Entry("Zz", "new"));
  check({OrderKey::kAverage, true}, "renamed");
  check({OrderKey::kName, false}, "renamed");
  EXPECT_EQ(entries.front().student_name, "Aaron, Abe");
}

TEST(RosterOrdersTest, CyclesNameAverageToDateLetter) {
  EXPECT_EQ(NextOrderKey(OrderKey::kName), OrderKey::kAverage);
  EXPECT_EQ(NextOrderKey(OrderKey::kAverage), OrderKey::kToDate);
  EXPECT_EQ(NextOrderKey(OrderKey::kToDate), OrderKey::kLetter);
  EXPECT_EQ(NextOrderKey(OrderKey::kLetter), OrderKey::kName);
}

}  // namespace
}  // namespace mb
