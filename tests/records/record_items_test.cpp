#include "records/record_items.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "records/record_file.h"

namespace mb {
namespace {

// The record a scanner fills from `bytes` given in pieces of `piece_size`.
GradeRecord ScanInPieces(std::string_view bytes, size_t piece_size, int& items) {
  GradeRecord record;
  RecordItemScanner scanner;
  scanner.record = &record;
  for (size_t pos = 0; pos < bytes.size(); pos += piece_size) {
    ScanRecordBytes(scanner, bytes.substr(pos, piece_size));
  }
  items = scanner.items;
  return record;
}

std::string ManyItems(int count, std::string_view item) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes += item;
    bytes += i % 10 == 9 ? "\r\n" : ",";
  }
  return bytes;
}

// A file arrives in reads of any size: every split must give the items one whole read gives, and
// the measuring pass must count exactly their lengths.
TEST(RecordItemScannerTest, AnySplitGivesTheSameItemsAndLengths) {
  const std::string cases[] = {
      "\"Lee, Ann\",\"85\",  \"x\"stray,bare item ,,\r\n\"last",
      "  \r\n\"a\"\"b\",c\r\n\r\n,d",
      "unquoted\nlines\rmixed\r\n\"quote \"then junk\",z",
      ManyItems(105, "\"v\""),  // past the 102nd item nothing is taken
      ManyItems(102, "7"),
      "\"unterminated to the end",
  };
  for (const std::string& bytes : cases) {
    GradeRecord whole;
    const int whole_items = ParseRecordItems(bytes, whole);
    std::array<size_t, kFieldCount + 1> lengths{};
    RecordItemScanner measure;
    measure.lengths = &lengths;
    ScanRecordBytes(measure, bytes);
    EXPECT_EQ(measure.items, whole_items) << bytes;
    for (int field = 1; field <= whole_items; ++field) {
      EXPECT_EQ(lengths[field], whole.value[field].size()) << bytes << " item " << field;
    }
    for (const size_t piece_size : {size_t{1}, size_t{2}, size_t{3}, size_t{7}}) {
      int items = 0;
      const GradeRecord pieces = ScanInPieces(bytes, piece_size, items);
      EXPECT_EQ(items, whole_items) << bytes << " in pieces of " << piece_size;
      for (int field = 1; field <= whole_items; ++field) {
        EXPECT_EQ(pieces.value[field], whole.value[field])
            << bytes << " in pieces of " << piece_size << ", item " << field;
      }
    }
  }
}

TEST(RecordItemScannerTest, SplitsItemsByTheRecordFileRules) {
  GradeRecord record;
  EXPECT_EQ(ParseRecordItems("\"Lee, Ann\",\"85\"x ,bare ,\r\n\"\"", record), 4);
  EXPECT_EQ(record.value[1], "Lee, Ann");
  EXPECT_EQ(record.value[2], "85");
  EXPECT_EQ(record.value[3], "bare ");
  EXPECT_EQ(record.value[4], "");
}

}  // namespace
}  // namespace mb
