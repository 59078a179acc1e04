#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library_fixture.h"
#include "screens/screen_library.h"
#include "support/library_builder.h"

namespace mb::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The ScreenData size found for screen n, or -1000 when the search failed.
int32_t FoundSize(int16_t n) {
  int32_t size = 0;
  return FindScreenRecord(n, size) ? size : -1000;
}

// Screen i (1-based) of these libraries has a ScreenData of 10 + i bytes, which tells them apart.
std::vector<Bytes> SizedData(int count) {
  std::vector<Bytes> data;
  for (int i = 1; i <= count; ++i) {
    data.emplace_back(static_cast<size_t>(10 + i), static_cast<uint8_t>(i));
  }
  return data;
}

using DirectorySearchTest = LibraryTest;

TEST_F(DirectorySearchTest, FindsOnlyNumbersOneToTheEntryCount) {
  ASSERT_EQ(OpenLibrary(BuildLibraryFromData(SizedData(3))), 0);
  struct Case {
    int16_t n;
    int32_t want;
  };
  const Case cases[] = {{1, 11},    {2, 12},     {3, 13},         {4, -1000},
                        {0, -1000}, {-1, -1000}, {-32768, -1000}, {32767, -1000}};
  for (const Case& c : cases) {
    EXPECT_EQ(FoundSize(c.n), c.want) << "screen " << c.n;
  }
}

TEST_F(DirectorySearchTest, LeavesTheFileAtTheScreenData) {
  ASSERT_EQ(OpenLibrary(BuildLibraryFromData(SizedData(2))), 0);
  int32_t size = 0;
  ASSERT_TRUE(FindScreenRecord(2, size));
  int16_t status = 1;
  ReadScreenData(size, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ScreenDataBuffer()[0], 2);
  EXPECT_EQ(ScreenDataBuffer()[11], 2);
}

TEST_F(DirectorySearchTest, EmptyDirectoryFindsNothing) {
  ASSERT_EQ(OpenLibrary(BuildLibraryFromData({})), 0);
  EXPECT_EQ(FoundSize(1), -1000);
}

// Entries of 7 + m bytes with names chosen so that entry boundaries, and the 4-byte record offset
// of some entry, fall on every byte position around the first read (8,000) and the top-ups.
TEST_F(DirectorySearchTest, DirectoryLongerThanTheBufferIsWalkedAcrossTopUps) {
  struct Case {
    const char* name;
    size_t name_chars;
    int entries;
  };
  const Case cases[] = {
      {"long names", 250, 60},   // 257-byte entries: 15,420 bytes, several top-ups
      {"odd names", 199, 90},    // 206-byte entries: offsets land on every residue
      {"short names", 0, 2500},  // 7-byte entries: 17,500 bytes
      {"mid names", 37, 500},    // 44-byte entries
  };
  for (const Case& c : cases) {
    const std::vector<Bytes> data = SizedData(c.entries);
    std::vector<std::string> names;
    for (int i = 0; i < c.entries; ++i) {
      names.emplace_back(c.name_chars, static_cast<char>('A' + i % 26));
    }
    ASSERT_EQ(OpenLibrary(BuildLibraryFromData(data, names)), 0) << c.name;
    for (int n = 1; n <= c.entries; ++n) {
      ASSERT_EQ(FoundSize(static_cast<int16_t>(n)), 10 + n) << c.name << ", screen " << n;
    }
    EXPECT_EQ(FoundSize(static_cast<int16_t>(c.entries + 1)), -1000) << c.name;
  }
}

TEST_F(DirectorySearchTest, RecordOffsetStraddlingTheFirstReadIsWhole) {
  // With the directory at D, entry j starts at D + 7j (empty names); choose the entry count so that
  // some entry's offset field covers bytes 7,997 to 8,000 of the directory, across the first read.
  const std::vector<Bytes> data = SizedData(1200);
  const Bytes library = BuildLibraryFromData(data, std::vector<std::string>(1200, ""));
  ASSERT_EQ(OpenLibrary(library), 0);
  // Entry 1143 (0-based 1142) starts at 7,994: its offset field is bytes 7,997 to 8,000.
  for (const int16_t n : {int16_t{1142}, int16_t{1143}, int16_t{1144}, int16_t{1200}}) {
    EXPECT_EQ(FoundSize(n), 10 + n) << "screen " << n;
  }
}

TEST_F(DirectorySearchTest, MalformedDirectoriesFailTheSearch) {
  struct Case {
    const char* name;
    Bytes tail;  // bytes appended after the two good entries
    int16_t n;   // the screen looked for
  };
  const Case cases[] = {
      {"two trailing bytes", {0xBB, 0x55}, 3},
      {"entry cut inside its name", {0xBB, 0x55, 5, 'A', 'B'}, 3},
      {"entry cut inside its record offset", {0xBB, 0x55, 0, 0x10, 0x00}, 3},
      {"entry without its signature", {0xBA, 0x55, 0, 0x16, 0, 0, 0}, 3},
      {"bad entry before the wanted one",
       {0x00, 0x00, 0, 0x16, 0, 0, 0, 0xBB, 0x55, 0, 0x16, 0, 0, 0},
       4},
      {"record offset past the end of the file", {0xBB, 0x55, 0, 0xFF, 0xFF, 0xFF, 0x7F}, 3},
      {"record offset at the header", {0xBB, 0x55, 0, 0, 0, 0, 0}, 3},
  };
  for (const Case& c : cases) {
    Bytes library = BuildLibraryFromData(SizedData(2));
    library.insert(library.end(), c.tail.begin(), c.tail.end());
    ASSERT_EQ(OpenLibrary(library), 0) << c.name;
    EXPECT_EQ(FoundSize(c.n), -1000) << c.name;
    EXPECT_EQ(FoundSize(2), 12) << c.name << ": entries before the bad bytes are still found";
  }
}

TEST_F(DirectorySearchTest, RecordHeadCutShortByTheEndOfTheFileFailsTheSearch) {
  Bytes library = BuildLibraryFromData(SizedData(1));
  // Point the only entry at the last 2 bytes of the file: its 7-byte head cannot be read whole.
  const size_t record_at = library.size() - 2;
  for (int i = 0; i < 4; ++i) {
    library[library.size() - 4 + i] = static_cast<uint8_t>(record_at >> (8 * i));
  }
  ASSERT_EQ(OpenLibrary(library), 0);
  EXPECT_EQ(FoundSize(1), -1000);
}

TEST_F(DirectorySearchTest, RecordLengthBelowThreeGivesANegativeSize) {
  Bytes library = BuildLibraryFromData(SizedData(1));
  library[22] = 1;  // L of the first record
  library[23] = 0;
  ASSERT_EQ(OpenLibrary(library), 0);
  EXPECT_EQ(FoundSize(1), -2);
  int16_t status = 0;
  ReadScreenData(-2, status);
  EXPECT_EQ(status, kScreenMalformed);
  ReadScreenData(8001, status);
  EXPECT_EQ(status, kScreenMalformed);
}

TEST_F(DirectorySearchTest, ReadStopsShortAtTheEndOfTheFile) {
  ASSERT_EQ(OpenLibrary(BuildLibraryFromData(SizedData(1))), 0);
  int32_t size = 0;
  ASSERT_TRUE(FindScreenRecord(1, size));
  int16_t status = 0;
  ReadScreenData(8000, status);  // more than what is left of the file
  EXPECT_EQ(status, kScreenDataShort);
}

}  // namespace
}  // namespace mb::test
