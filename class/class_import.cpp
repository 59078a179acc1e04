#include "class/class_import.h"

#include <algorithm>
#include <map>
#include <optional>

#include "class/csv_reader.h"
#include "class/derived_record_name.h"
#include "class/record_name.h"
#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"

namespace mb {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where the columns that matter stand; -1 when absent.
struct ImportColumns {
  int name = -1;
  int surname = -1;
  int given = -1;
  int record = -1;
  int id = -1;  // the school's identifier
};

// A header cell as compared: ASCII lower case, "_" and "-" as spaces, spaces single, trimmed.
std::string HeaderKey(std::string_view cell) {
  std::string key;
  for (char c : cell) {
    if (c == '_' || c == '-' || c == '\t') {
      c = ' ';
    }
    if (c == ' ' && (key.empty() || key.back() == ' ')) {
      continue;
    }
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (!key.empty() && key.back() == ' ') {
    key.pop_back();
  }
  return key;
}

bool OneOf(const std::string& key, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), key) != names.end();
}

std::optional<ImportColumns> FindColumns(const std::vector<std::string>& header,
                                         std::string_view id_column) {
  ImportColumns columns;
  const std::string id_key = HeaderKey(id_column);
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string key = HeaderKey(header[i]);
    int* column = nullptr;
    // The column the user names is the identifier, whatever else its header could mean.
    if (!id_key.empty()
            ? key == id_key
            : OneOf(key, {"upn", "uln", "student id", "pupil id", "school id", "student number",
                          "pupil number", "admission number", "candidate number"})) {
      column = &columns.id;
    } else if (OneOf(key, {"name", "student", "student name", "full name"})) {
      column = &columns.name;
    } else if (OneOf(key, {"surname", "last name", "family name"})) {
      column = &columns.surname;
    } else if (OneOf(key, {"given name", "given names", "first name", "forename"})) {
      column = &columns.given;
    } else if (OneOf(key, {"record", "record name", "id"})) {
      column = &columns.record;
    }
    // The first of two columns of the same kind is the one taken.
    if (column != nullptr && *column < 0) {
      *column = static_cast<int>(i);
    }
  }
  if (columns.name < 0 && columns.surname < 0) {
    return std::nullopt;
  }
  return columns;
}

// The CP437 bytes of a UTF-8 field, trimmed of spaces; false with `reason` when a byte sequence
// is not UTF-8 or a character has no CP437 form (control characters included).
bool ToCp437(std::string_view utf8, std::string& cp437, std::string& reason) {
  std::vector<char32_t> points;
  size_t bad_at = 0;
  if (!DecodeUtf8(utf8, points, bad_at)) {
    reason = "the text is not UTF-8 (byte " + std::to_string(bad_at + 1) + " of a field)";
    return false;
  }
  cp437.clear();
  for (const char32_t point : points) {
    const std::optional<uint8_t> code = Cp437FromUnicode(point);
    if (!code || point < 0x20 || point == 0x7F) {
      reason = "the character " + UnicodeName(point) + " has no place in a record";
      return false;
    }
    cp437 += static_cast<char>(*code);
  }
  const size_t first = cp437.find_first_not_of(' ');
  cp437 = first == std::string::npos ? std::string() : cp437.substr(first);
  cp437.erase(cp437.find_last_not_of(' ') + 1);
  return true;
}

std::string Field(const CsvRecord& record, int column) {
  return column >= 0 && static_cast<size_t>(column) < record.fields.size()
             ? record.fields[static_cast<size_t>(column)]
             : std::string();
}

bool AllEmpty(const CsvRecord& record) {
  return std::all_of(record.fields.begin(), record.fields.end(), [](const std::string& field) {
    return field.find_first_not_of(" \t") == std::string::npos;
  });
}

// One data row read: its student's name and the record name it gives, if any.
struct ImportRow {
  int line = 0;
  std::string name;
  std::string record_name;
  std::string school_id;
};

// The identifier as the school wrote it, trimmed; false with `reason` when it is not plain
// UTF-8 text.
bool ReadSchoolId(std::string_view field, std::string& id, std::string& reason) {
  std::string cp437;
  if (!ToCp437(field, cp437, reason)) {
    return false;
  }
  const size_t first = field.find_first_not_of(' ');
  id = first == std::string_view::npos
           ? std::string()
           : std::string(field.substr(first, field.find_last_not_of(' ') - first + 1));
  return true;
}

// Reads the name and record name of a row; false with `reason` for a bad row.
bool ReadRow(const CsvRecord& record, const ImportColumns& columns, ImportRow& row,
             std::string& reason) {
  row.line = record.line;
  if (!record.problem.empty()) {
    reason = record.problem;
    return false;
  }
  std::string surname;
  std::string given;
  if (!ToCp437(Field(record, columns.name), row.name, reason) ||
      !ToCp437(Field(record, columns.surname), surname, reason) ||
      !ToCp437(Field(record, columns.given), given, reason) ||
      !ToCp437(Field(record, columns.record), row.record_name, reason) ||
      !ReadSchoolId(Field(record, columns.id), row.school_id, reason)) {
    return false;
  }
  if (row.name.empty()) {
    row.name = surname.empty() || given.empty() ? surname + given : surname + ", " + given;
  }
  if (row.name.empty()) {
    reason = "no student's name";
    return false;
  }
  if (row.name.size() > kMaxImportedNameLength) {
    reason = "the name \"" + row.name + "\" is longer than " +
             std::to_string(kMaxImportedNameLength) + " characters";
    return false;
  }
  if (row.name.find('"') != std::string::npos) {
    reason = "a record cannot hold a double quote in a name";
    return false;
  }
  if (!row.record_name.empty() && !IsValidRecordName(row.record_name)) {
    reason = "\"" + row.record_name +
             "\" is not a record name (1 to 20 letters, digits, - and _, not beginning with -)";
    return false;
  }
  return true;
}

// Names taken so far, by the class or by rows planned, with the line that took each.
struct TakenNames {
  std::map<std::string, int> records;  // line 0: already in the class
  std::map<std::string, int> students;
};

std::string TakenBy(int line, const std::string& existing_record) {
  return line == 0 ? "is already in the class" + existing_record
                   : "is already on line " + std::to_string(line);
}

}  // namespace

ImportPlan PlanImport(std::string_view csv_text, const std::vector<ExistingStudent>& existing,
                      std::string_view id_column) {
  ImportPlan plan;
  if (csv_text.starts_with(kByteOrderMark)) {
    csv_text.remove_prefix(kByteOrderMark.size());
  }
  std::vector<CsvRecord> records = ReadCsv(csv_text);
  const auto header =
      std::find_if(records.begin(), records.end(), [](const CsvRecord& r) { return !AllEmpty(r); });
  if (header == records.end()) {
    plan.problem = "no header: the file has no rows";
    return plan;
  }
  const std::optional<ImportColumns> columns =
      header->problem.empty() ? FindColumns(header->fields, id_column) : std::nullopt;
  if (!columns) {
    plan.problem = "line " + std::to_string(header->line) +
                   ": the header names no student column (name, student, student name, or "
                   "surname and given name)";
    return plan;
  }
  if (!id_column.empty() && columns->id < 0) {
    plan.problem = "line " + std::to_string(header->line) + ": the header has no column \"" +
                   std::string(id_column) + "\" for the school's identifier";
    return plan;
  }
  if (columns->id >= 0) {
    plan.id_column = header->fields[static_cast<size_t>(columns->id)];
  }
  TakenNames taken;
  std::map<std::string, std::string> existing_record_of;
  for (const ExistingStudent& student : existing) {
    taken.records.emplace(student.record_name, 0);
    taken.students.emplace(student.student_name, 0);
    existing_record_of.emplace(student.student_name, " (record " + student.record_name + ")");
  }
  // Rows that give a record name claim it before any is derived, so a derived name never takes
  // one that a later row asks for.
  std::vector<ImportRow> rows;
  for (auto record = header + 1; record != records.end(); ++record) {
    if (record->problem.empty() && AllEmpty(*record)) {
      continue;
    }
    ImportRow row;
    std::string reason;
    if (!ReadRow(*record, *columns, row, reason)) {
      plan.refused.push_back({record->line, reason});
      continue;
    }
    if (!row.record_name.empty()) {
      const auto [at, fresh] = taken.records.emplace(row.record_name, row.line);
      if (!fresh) {
        plan.refused.push_back(
            {row.line, "the record name \"" + row.record_name + "\" " + TakenBy(at->second, "")});
        continue;
      }
      // Its name counts too: a later row of the same name and no record name repeats it.
      taken.students.emplace(row.name, row.line);
    }
    rows.push_back(std::move(row));
  }
  for (ImportRow& row : rows) {
    if (row.record_name.empty()) {
      const auto [at, fresh] = taken.students.emplace(row.name, row.line);
      // Only a row above, or the class, makes this one a repeat.
      if (!fresh && at->second < row.line) {
        plan.refused.push_back({row.line, "\"" + row.name + "\" " +
                                              TakenBy(at->second, existing_record_of[row.name])});
        continue;
      }
      std::string base = DeriveRecordName(row.name);
      if (base.empty()) {
        base = "student";
      }
      row.record_name = UniqueRecordName(
          base, [&taken](const std::string& name) { return taken.records.contains(name); });
      taken.records.emplace(row.record_name, row.line);
    }
    plan.students.push_back({row.line, row.record_name, row.name, row.school_id});
  }
  std::sort(plan.refused.begin(), plan.refused.end(),
            [](const RefusedRow& a, const RefusedRow& b) { return a.line < b.line; });
  return plan;
}

}  // namespace mb
