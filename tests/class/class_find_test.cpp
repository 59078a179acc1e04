/*
 * Checks the name search over a class list in display order: FindEntry takes a text, a start index
 * and a direction and returns the index of the match, or -1. A table runs it over five fixed
 * entries, numbered in their comments. FindLettersOf turns one UTF-8 character into the CP437
 * letter to search with, and the second test joins its results to ASCII text and passes them on to
 * FindEntry.
 */
#include "class/class_find.h"

#include <gtest/gtest.h>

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

// A list in display order; each case starts a find somewhere in it.
TEST(FindEntryTest, FindsPartOfANameOrRecordNameFromTheStartRoundTheEnd) {
  const std::vector<RosterEntry> entries = {
      Entry("Lee, Ann", "ann"),            // 0
      Entry("\x90mile Durand", "durand"),  // 1: E acute capital
      Entry("Jonas B\x94hm", "p1-boehm"),  // 2: o umlaut
      Entry("Anna Leeds", "leeds"),        // 3
      Entry("", "NoName"),                 // 4: a record without a student name
  };
  struct Case {
    const char* what;
    const char* text;
    // The entry at this index is tried first, so it can itself be the match. With kBackward, -1
    // lies before the first entry and the search goes on from the last.
    int start;
    FindDirection direction;
    int want;
  };
  // The two "never across" cases would match if fields were joined before the search: "annann" is
  // the end of "Lee, Ann" plus "ann". Going backward for "p1-" from 1 tries 1, 0, 4 and 3 before 2
  // matches.
  const Case cases[] = {
      {"from the start", "lee", 0, FindDirection::kForward, 0},
      {"next after the first", "lee", 1, FindDirection::kForward, 3},
      {"round the end", "lee", 4, FindDirection::kForward, 0},
      {"backward", "lee", 2, FindDirection::kBackward, 0},
      {"backward round the start", "lee", -1, FindDirection::kBackward, 3},
      {"case of ASCII", "DURAND", 0, FindDirection::kForward, 1},
      {"case of an accented capital", "\x82mile", 0, FindDirection::kForward, 1},
      {"accented small letter", "B\x94H", 0, FindDirection::kForward, 2},
      {"the accent counts", "bohm", 0, FindDirection::kForward, -1},
      {"record name", "p1-", 0, FindDirection::kForward, 2},
      {"record name in another case", "noname", 0, FindDirection::kForward, 4},
      {"no match", "zimmer", 0, FindDirection::kForward, -1},
      {"empty text matches where it starts", "", 2, FindDirection::kForward, 2},
      {"longer than any name", "Lee, Ann and more than that", 0, FindDirection::kForward, -1},
      {"never across a name and its record name", "annann", 0, FindDirection::kForward, -1},
      {"never across two students", "ann\x82mile", 0, FindDirection::kForward, -1},
      {"backward to a record name", "p1-", 1, FindDirection::kBackward, 2},
      {"backward from the last entry", "durand", 4, FindDirection::kBackward, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindEntry(entries, c.text, c.start, c.direction), c.want) << c.what;
  }
  // Without entries there is no index to wrap round to, so the search must end with -1.
  EXPECT_EQ(FindEntry(std::vector<RosterEntry>(), "a", 0, FindDirection::kForward), -1)
      << "an empty class";
}

// Capitals that CP437 lacks fold as the small letters they stand for: GARC\xC3\x8D\x41 finds
// "Garc\xA1" "a" as garc\xA1" "a" does.
TEST(FindLettersOfTest, FoldsCapitalsCP437LacksAsTheirSmallLetters) {
  struct Case {
    const char* what;
    const char* utf8;
    std::string want;  // CP437
  };
  const Case cases[] = {
      {"I acute, whose small letter CP437 has", "\xC3\x8D", "\xA1"},
      {"A acute", "\xC3\x81", "\xA0"},
      {"O acute", "\xC3\x93", "\xA2"},
      {"L with stroke: no form in CP437, so its letter", "\xC5\x81", "l"},
      {"small l with stroke", "\xC5\x82", "l"},
      {"e with circumflex and tilde", "\xE1\xBB\x84", "e"},
      {"Cyrillic: nothing near", "\xD0\x96", ""},
      {"two characters are no key", "ab", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindLettersOf(c.utf8), c.want) << c.what;
  }
  // The literal is split after \xA1 because a hex escape takes in the hex digits that follow it,
  // and "a" is one. The n after \xA0 is not, so that name needs no split.
  const std::vector<RosterEntry> entries = {Entry("Lee, Ann", "ann"), Entry("Garc\xA1"
                                                                            "a, Siobh\xA0n",
                                                                            "garcia")};
  const std::string garcia = "GARC" + FindLettersOf("\xC3\x8D") + "A";
  EXPECT_EQ(FindEntry(entries, garcia, 0, FindDirection::kForward), 1);
  const std::string siobhan = "SIOBH" + FindLettersOf("\xC3\x81") + "N";
  EXPECT_EQ(FindEntry(entries, siobhan, 0, FindDirection::kForward), 1);
}

}  // namespace
}  // namespace mb
