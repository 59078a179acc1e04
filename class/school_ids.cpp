/*
 * Keeps a class's school identifiers as a two-column CSV file, with the school's name for the
 * identifier in the header. Saving formats the whole text and then writes it; loading reads the
 * whole text and then parses it. Rows come out sorted by record name because the map is, so equal
 * identifiers give equal text.
 */
#include "class/school_ids.h"

#include <utility>

#include "class/class_text_file.h"
#include "class/csv_reader.h"

namespace mb {
namespace {

constexpr std::string_view kWhat = "the school identifiers";
constexpr std::string_view kRecordHeader = "Record name";

// A field without a comma, quote or line end is left bare; A"1 becomes "A""1".
std::string Quoted(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(field);
  }
  std::string out = "\"";
  for (const char c : field) {
    out += c == '"' ? "\"\"" : std::string(1, c);
  }
  return out + "\"";
}

bool IsPlainText(std::string_view text) {
  for (const char c : text) {
    // The cast matters where char is signed: bytes from 128 up would be negative there, and every
    // accented letter would pass for a control character.
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') {
      return false;
    }
  }
  return Utf8Length(text).has_value();
}

FileStatus LineError(int line, std::string_view why) {
  return {false, std::string(kWhat) + ", line " + std::to_string(line) + ": " + std::string(why)};
}

}  // namespace

std::string FormatSchoolIds(const SchoolIds& ids) {
  std::string text = std::string(kRecordHeader) + "," + Quoted(ids.column) + "\r\n";
  for (const auto& [record_name, id] : ids.by_record) {
    text += Quoted(record_name) + "," + Quoted(id) + "\r\n";
  }
  return text;
}

FileStatus ParseSchoolIds(std::string_view text, SchoolIds& result) {
  // Filled apart from the caller's object, which is replaced only after the last row has passed.
  SchoolIds ids;
  const std::vector<CsvRecord> records = ReadCsv(text);
  bool header = true;
  for (const CsvRecord& record : records) {
    if (!record.problem.empty()) {
      return LineError(record.line, record.problem);
    }
    // Skipped before the header test, so blank lines may also stand above the header.
    if (record.fields.size() == 1 && record.fields[0].empty()) {
      continue;  // a blank line
    }
    if (record.fields.size() != 2) {
      return LineError(record.line, "a row holds a record name and an identifier");
    }
    if (header) {
      if (record.fields[0] != kRecordHeader || !IsPlainText(record.fields[1]) ||
          record.fields[1].empty()) {
        return LineError(record.line, "the header is not \"Record name,COLUMN\"");
      }
      ids.column = record.fields[1];
      header = false;
      continue;
    }
    const std::string& record_name = record.fields[0];
    // The identifier may be empty; the record name may not.
    if (record_name.empty() || !IsPlainText(record_name) || !IsPlainText(record.fields[1])) {
      return LineError(record.line, "not a record name and an identifier in UTF-8");
    }
    // emplace keeps the first entry and reports the second. Names are compared exactly, so "Ann"
    // and "ann" are two students.
    if (!ids.by_record.emplace(record_name, record.fields[1]).second) {
      return LineError(record.line, "\"" + record_name + "\" given twice");
    }
  }
  result = std::move(ids);
  return {};
}

FileStatus LoadSchoolIds(std::string_view folder, SchoolIds& ids) {
  // Cleared first, so after a failed load the caller holds the default column and no identifiers,
  // not the earlier ones.
  ids = {};
  std::string text;
  bool exists = false;
  const FileStatus read =
      ReadClassTextFile(ClassFilePath(folder, kSchoolIdsFileName), kWhat, text, exists);
  if (!read.ok || !exists) {
    return read;
  }
  return ParseSchoolIds(text, ids);
}

FileStatus SaveSchoolIds(std::string_view folder, const SchoolIds& ids) {
  return WriteClassTextFile(ClassFilePath(folder, kSchoolIdsFileName), kWhat, FormatSchoolIds(ids));
}

}  // namespace mb
