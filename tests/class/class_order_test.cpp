#include "class/class_order.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace mb
