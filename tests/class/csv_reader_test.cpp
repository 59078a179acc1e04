/*
 * Runs ReadCsv over small texts and compares the records it returns: their fields, the line each
 * one starts on and its problem text. Well-formed input has to leave the problem empty. Malformed
 * input still yields a record, marked by its problem, so a caller has to look at the problem
 * before relying on the fields.
 */
#include "class/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mb {
namespace {

using Fields = std::vector<std::string>;

TEST(CsvReaderTest, ReadsRecordsAsRfc4180WritesThem) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Fields> want;
    std::vector<int> lines;
  };
  const Case cases[] = {
      {"LF", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"CRLF and no final break", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"empty fields", ",x,\n", {{"", "x", ""}}, {1}},
      {"a comma in quotes", "\"Lee, Ann\",2\n", {{"Lee, Ann", "2"}}, {1}},
      {"doubled quotes", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}, {1}},
      {"a line break in quotes keeps the line count",
       "\"two\r\nlines\",x\nnext\n",
       {{"two\r\nlines", "x"}, {"next"}},
       {1, 3}},
      {"an empty line is a record of one empty field", "a\n\nb\n", {{"a"}, {""}, {"b"}}, {1, 2, 3}},
      {"a lone CR is text", "a\rb\n", {{"a\rb"}}, {1}},
  };
  for (const Case& c : cases) {
    const std::vector<CsvRecord> records = ReadCsv(c.text);
    ASSERT_EQ(records.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].fields, c.want[i]) << c.what << " record " << i;
      EXPECT_EQ(records[i].line, c.lines[i]) << c.what << " record " << i;
      EXPECT_EQ(records[i].problem, "") << c.what << " record " << i;
    }
  }
}

TEST(CsvReaderTest, ABadRecordIsMarkedAndReadingGoesOnAtTheNextLine) {
  struct Case {
    const char* what;
    std::string text;
    std::string problem;
    size_t records;
  };
  const Case cases[] = {
      {"a quote inside a plain field", "Lee \"Ann\",1\nok\n", "double quote inside", 2},
      {"text after a closing quote", "\"Lee\" Ann,1\nok\n", "after the closing quote", 2},
      {"a quote left open swallows the rest", "\"Lee, Ann\nok\n", "not closed", 1},
  };
  for (const Case& c : cases) {
    const std::vector<CsvRecord> records = ReadCsv(c.text);
    ASSERT_EQ(records.size(), c.records) << c.what;
    EXPECT_NE(records[0].problem.find(c.problem), std::string::npos)
        << c.what << ": " << records[0].problem;
    // The open quote takes the line break and "ok" with it, so that case has no second record to
    // check.
    if (c.records == 2) {
      EXPECT_EQ(records[1].fields, Fields{"ok"}) << c.what;
      EXPECT_EQ(records[1].line, 2) << c.what;
    }
  }
}

}  // namespace
}  // namespace mb
