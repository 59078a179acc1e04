/*
 * Checks which names may become part of a record's file name: ASCII letters, digits, underscores
 * and hyphens, not starting with a hyphen, from one character up to kMaxRecordNameLength.
 */
#include "class/record_name.h"

#include <gtest/gtest.h>

#include <string>

namespace mb {
namespace {

TEST(RecordNameTest, AcceptsOnlySafeFileNameParts) {
  struct Case {
    // A std::string, since a C string would cut the case with the NUL down to "a", a valid name.
    std::string name;
    bool valid;
  };
  const Case cases[] = {
      {"ann", true},
      {"Ann_Lee-2", true},
      {"_x", true},
      {"a-", true},
      {"0", true},
      {std::string(kMaxRecordNameLength, 'a'), true},
      {std::string(kMaxRecordNameLength + 1, 'a'), false},
      {"", false},
      {"-ann", false},  // would read as an option
      {"ann lee", false},
      {"../ann", false},
      {"a/b", false},
      {"ann.scr", false},
      {"ren\x82", false},
      {std::string("a\0b", 3), false},
      {"a*", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidRecordName(c.name), c.valid) << "name [" << c.name << "]";
  }
}

}  // namespace
}  // namespace mb
