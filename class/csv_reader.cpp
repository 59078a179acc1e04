#include "class/csv_reader.h"

namespace mb {
namespace {

struct CsvCursor {
  std::string_view text;
  char delimiter = ',';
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
    at += text[at] == '\r' ? 2U : 1U;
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

// Reads an unquoted field up to the delimiter or the end of the record; false at a stray quote.
bool ReadPlain(CsvCursor& cursor, std::string& field) {
  while (!cursor.AtEnd() && cursor.Peek() != cursor.delimiter && !cursor.AtLineEnd()) {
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
      if (!cursor.AtEnd() && cursor.Peek() != cursor.delimiter && !cursor.AtLineEnd()) {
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
    ++cursor.at;  // the delimiter
  }
}

}  // namespace

std::vector<CsvRecord> ReadCsv(std::string_view text, char delimiter) {
  std::vector<CsvRecord> records;
  CsvCursor cursor{text, delimiter};
  while (!cursor.AtEnd()) {
    records.push_back(ReadRecord(cursor));
  }
  return records;
}

char GuessCsvDelimiter(std::string_view text) {
  size_t at = text.find_first_not_of("\r\n");
  if (at == std::string_view::npos) {
    return ',';
  }
  size_t commas = 0;
  size_t semicolons = 0;
  size_t tabs = 0;
  bool quoted = false;
  for (; at < text.size() && (quoted || (text[at] != '\n' && text[at] != '\r')); ++at) {
    const char c = text[at];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted) {
      commas += c == ',' ? 1 : 0;
      semicolons += c == ';' ? 1 : 0;
      tabs += c == '\t' ? 1 : 0;
    }
  }
  if (semicolons > commas && semicolons >= tabs) {
    return ';';
  }
  return tabs > commas ? '\t' : ',';
}

}  // namespace mb
