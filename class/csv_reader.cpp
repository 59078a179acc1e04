#include "class/csv_reader.h"

namespace mb {
namespace {

struct CsvCursor {
  std::string_view text;
  size_t at = 0;
  int line = 1;

  [[nodiscard]] bool AtEnd() const { return at >= text.size(); }
  [[nodiscard]] char Peek() const { return text[at]; }
  // True at LF or CRLF, the end of a record.
  [[nodiscard]] bool AtLineEnd() const {
    return !AtEnd() &&
           (text[at] == '\n' || (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n'));
  }
  void SkipLineEnd() {
    at += text[at] == '\r' ? 2 : 1;
    ++line;
  }
};

// Reads a quoted field after its opening quote; false when the quote is never closed.
bool ReadQuoted(CsvCursor& cursor, std::string& field) {
  while (!cursor.AtEnd()) {
    const char c = cursor.Peek();
    ++cursor.at;
    if (c == '"') {
      if (!cursor.AtEnd() && cursor.Peek() == '"') {
        field += '"';
        ++cursor.at;
        continue;
      }
      return true;
    }
    if (c == '\n') {
      ++cursor.line;
    }
    field += c;
  }
  return false;
}

// Reads an unquoted field up to a comma or the end of the record; false at a stray quote.
bool ReadPlain(CsvCursor& cursor, std::string& field) {
  while (!cursor.AtEnd() && cursor.Peek() != ',' && !cursor.AtLineEnd()) {
    if (cursor.Peek() == '"') {
      return false;
    }
    field += cursor.Peek();
    ++cursor.at;
  }
  return true;
}

// After a problem: the rest of the physical line belongs to the bad record.
void SkipRestOfLine(CsvCursor& cursor) {
  while (!cursor.AtEnd() && !cursor.AtLineEnd()) {
    ++cursor.at;
  }
  if (!cursor.AtEnd()) {
    cursor.SkipLineEnd();
  }
}

CsvRecord ReadRecord(CsvCursor& cursor) {
  CsvRecord record;
  record.line = cursor.line;
  for (;;) {
    std::string field;
    if (!cursor.AtEnd() && cursor.Peek() == '"') {
      ++cursor.at;
      if (!ReadQuoted(cursor, field)) {
        record.problem = "a quoted field is not closed";
        return record;
      }
      if (!cursor.AtEnd() && cursor.Peek() != ',' && !cursor.AtLineEnd()) {
        record.problem = "text after the closing quote of a field";
        SkipRestOfLine(cursor);
        return record;
      }
    } else if (!ReadPlain(cursor, field)) {
      record.problem = "a double quote inside a field that does not begin with one";
      SkipRestOfLine(cursor);
      return record;
    }
    record.fields.push_back(std::move(field));
    if (cursor.AtEnd()) {
      return record;
    }
    if (cursor.AtLineEnd()) {
      cursor.SkipLineEnd();
      return record;
    }
    ++cursor.at;  // the comma
  }
}

}  // namespace

std::vector<CsvRecord> ReadCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  CsvCursor cursor{text};
  while (!cursor.AtEnd()) {
    records.push_back(ReadRecord(cursor));
  }
  return records;
}

}  // namespace mb
