#include "class/class_import.h"

#include <algorithm>
#include <map>
#include <optional>

#include "class/csv_reader.h"
#include "class/derived_record_name.h"
#include "class/record_name.h"
#include "class/record_text.h"
#include "platform/pc/cp437.h"
#include "platform/pc/unicode_text.h"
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

// The heads a school's identifier column goes by when the user names none.
bool IsSchoolIdHead(const std::string& key) {
  return OneOf(key, {"upn", "uln", "student id", "pupil id", "school id", "student number",
                     "pupil number", "admission number", "candidate number"});
}

std::optional<ImportColumns> FindColumns(const std::vector<std::string>& header,
                                         std::string_view id_column) {
  ImportColumns columns;
  const std::string id_key = HeaderKey(id_column);
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string key = HeaderKey(header[i]);
    int* column = nullptr;
    // The column the user names is the identifier, whatever else its header could mean.
    if (!id_key.empty() ? key == id_key : IsSchoolIdHead(key)) {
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

// The number of characters of UTF-8 text, each composed with its accents.
size_t CharacterCount(std::string_view utf8) {
  const std::string composed = ComposedUtf8(utf8);
  return static_cast<size_t>(std::count_if(composed.begin(), composed.end(), [](char c) {
    return (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  }));
}

// The length of the UTF-8 sequence its lead byte at `at` announces (1 for ASCII), 0 for a byte
// that leads none or when the continuation bytes are not there.
size_t Utf8SequenceLength(std::string_view text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  const size_t length = lead < 0x80                    ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  for (size_t i = 1; i < length; ++i) {
    if (at + i >= text.size() || (static_cast<uint8_t>(text[at + i]) & 0xC0) != 0x80) {
      return 0;
    }
  }
  return length;
}

// A value as a refusal quotes it (UTF-8): its first kQuotedCharacters characters, control
// characters shown as "?" so that none reaches the terminal.
std::string Quoted(std::string_view utf8) {
  std::string quoted = "\"";
  size_t characters = 0;
  size_t at = 0;
  for (; at < utf8.size() && characters < kQuotedCharacters; ++characters) {
    // A byte that begins no UTF-8 character shows as "?" too: the line stays readable.
    const size_t length = std::min(Utf8SequenceLength(utf8, at), utf8.size() - at);
    std::vector<char32_t> point;
    size_t bad_at = 0;
    if (length == 0 || !DecodeUtf8(utf8.substr(at, length), point, bad_at)) {
      quoted += '?';
      ++at;
      continue;
    }
    const bool control = point[0] < 0x20 || (point[0] >= 0x7F && point[0] < 0xA0);
    quoted += control ? std::string("?") : std::string(utf8.substr(at, length));
    at += length;
  }
  return quoted + (at < utf8.size() ? "...\"" : "\"");
}

std::string QuotedCp437(std::string_view cp437) {
  return Quoted(Cp437ToUtf8(cp437));
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A field read for a record: its CP437 bytes trimmed of spaces, and the letters changed on the
// way.
struct RecordField {
  std::string cp437;
  std::vector<LetterChange> changes;
};

// Reads a field (valid UTF-8 by now) as a record holds it; false with `reason` when a character
// has no place in a record, naming it and `whose` value it is in.
bool ReadField(std::string_view utf8, RecordField& field, std::string& reason) {
  std::vector<char32_t> points;
  size_t bad_at = 0;
  if (!DecodeUtf8(utf8, points, bad_at)) {
    reason = Quoted(Trimmed(utf8)) + ": byte " + std::to_string(bad_at + 1) +
             " is not UTF-8, in a file that is UTF-8 elsewhere; save it again as \"CSV UTF-8\"";
    return false;
  }
  const RecordText text = ToRecordText(Trimmed(utf8));
  if (!text.ok) {
    reason = Quoted(Trimmed(utf8)) + ": " + NamedCharacterUtf8(text.refused_utf8, text.refused) +
             " has no place in a record, nor any near letter";
    return false;
  }
  field.cp437 = text.cp437;
  field.changes = text.changes;
  return true;
}

void AddChanges(std::vector<LetterChange>& into, const std::vector<LetterChange>& changes) {
  for (const LetterChange& change : changes) {
    const bool seen = std::any_of(into.begin(), into.end(), [&change](const LetterChange& c) {
      return c.from_utf8 == change.from_utf8 && c.to_cp437 == change.to_cp437;
    });
    if (!seen) {
      into.push_back(change);
    }
  }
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
  std::string written_name;  // the name as the file has it (UTF-8), for the note
  std::vector<LetterChange> changes;
  std::string school_id;
};

// The name as the file writes it (UTF-8), for notes and refusals.
std::string WrittenName(const CsvRecord& record, const ImportColumns& columns) {
  std::string name = Trimmed(Field(record, columns.name));
  if (name.empty()) {
    const std::string surname = Trimmed(Field(record, columns.surname));
    const std::string given = Trimmed(Field(record, columns.given));
    name = surname.empty() || given.empty() ? surname + given : surname + ", " + given;
  }
  return name;
}

// The identifier as the school wrote it, trimmed; false with `reason` when it is not plain
// UTF-8 text (a control character included).
bool ReadSchoolId(std::string_view field, std::string& id, std::string& reason) {
  std::vector<char32_t> points;
  size_t bad_at = 0;
  const bool text = DecodeUtf8(field, points, bad_at) &&
                    std::none_of(points.begin(), points.end(),
                                 [](char32_t point) { return point < 0x20 || point == 0x7F; });
  if (!text) {
    reason = "the school's identifier " + Quoted(Trimmed(field)) + " is not plain text";
    return false;
  }
  id = Trimmed(field);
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
  row.written_name = WrittenName(record, columns);
  // Past this length no change of letters brings a name down to what a record holds.
  if (CharacterCount(row.written_name) > kMaxImportedNameLength) {
    reason = "the name " + Quoted(row.written_name) + " is longer than " +
             std::to_string(kMaxImportedNameLength) + " characters";
    return false;
  }
  RecordField name;
  RecordField surname;
  RecordField given;
  RecordField record_name;
  if (!ReadField(Field(record, columns.name), name, reason) ||
      !ReadField(Field(record, columns.surname), surname, reason) ||
      !ReadField(Field(record, columns.given), given, reason) ||
      !ReadField(Field(record, columns.record), record_name, reason) ||
      !ReadSchoolId(Field(record, columns.id), row.school_id, reason)) {
    return false;
  }
  row.name = name.cp437;
  AddChanges(row.changes, name.changes);
  if (row.name.empty()) {
    row.name = surname.cp437.empty() || given.cp437.empty() ? surname.cp437 + given.cp437
                                                            : surname.cp437 + ", " + given.cp437;
    AddChanges(row.changes, surname.changes);
    AddChanges(row.changes, given.changes);
  }
  row.record_name = record_name.cp437;
  if (row.name.empty()) {
    reason = "no student's name";
    return false;
  }
  if (row.name.size() > kMaxImportedNameLength) {
    reason = "the name " + QuotedCp437(row.name) + " is longer than " +
             std::to_string(kMaxImportedNameLength) + " characters";
    return false;
  }
  if (row.name.find('"') != std::string::npos) {
    reason = QuotedCp437(row.name) + ": a record cannot hold a double quote in a name";
    return false;
  }
  if (!row.record_name.empty() && !IsValidRecordName(row.record_name)) {
    reason = QuotedCp437(row.name) + ": " + QuotedCp437(row.record_name) +
             " is not a record name (1 to 20 letters, digits, - and _, not beginning with -)";
    return false;
  }
  return true;
}

// Names taken so far, by the class or by rows planned, with the line that took each.
struct TakenNames {
  std::map<std::string, int> records;  // line 0: already in the class
  std::map<std::string, int> students;
  std::map<std::string, std::string> class_name_of;  // the student of each record of the class
};

std::string Note(const ImportRow& row) {
  if (row.changes.empty()) {
    return {};
  }
  return Quoted(row.written_name) + " is kept as " + QuotedCp437(row.name) + " (" +
         DescribeChanges(row.changes) + ")";
}

// True when the text holds a character of more than one byte that is well-formed UTF-8: with one,
// the bytes that are not are damage to a UTF-8 file, not another encoding (text in Windows-1252
// almost never forms a valid sequence).
bool HoldsMultiByteUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size(); ++at) {
    if (static_cast<uint8_t>(text[at]) >= 0x80 && Utf8SequenceLength(text, at) > 1) {
      return true;
    }
  }
  return false;
}

// The text of the file as UTF-8 without its byte-order mark; a file with no UTF-8 in it but bytes
// past ASCII is read as Windows-1252, what spreadsheets on Windows write as plain "CSV", and says
// so.
std::string Utf8Text(std::string_view csv_text, std::string& note) {
  if (csv_text.starts_with(kByteOrderMark)) {
    csv_text.remove_prefix(kByteOrderMark.size());
    return std::string(csv_text);  // the mark says UTF-8; a byte that is not is refused in its row
  }
  std::vector<char32_t> points;
  size_t bad_at = 0;
  if (DecodeUtf8(csv_text, points, bad_at) || HoldsMultiByteUtf8(csv_text)) {
    return std::string(csv_text);
  }
  note =
      "not UTF-8, so read as Windows-1252 (a spreadsheet's plain CSV); saving as \"CSV UTF-8\" "
      "leaves no guess";
  return Windows1252ToUtf8(csv_text);
}

// A row that gives its record name, checked against the names taken; false with `reason` when
// it cannot be added, true with `already` when the class has that student under that record.
bool ClaimRecordName(const ImportRow& row, TakenNames& taken, bool& already, std::string& reason) {
  already = false;
  const auto [at, fresh] = taken.records.emplace(row.record_name, row.line);
  if (fresh) {
    // Its name counts too: a later row of the same name and no record name repeats it.
    taken.students.emplace(row.name, row.line);
    return true;
  }
  if (at->second == 0 && taken.class_name_of[row.record_name] == row.name) {
    already = true;
    return true;
  }
  reason = QuotedCp437(row.name) + ": the record name " + QuotedCp437(row.record_name) +
           (at->second == 0 ? " is in the class already, for " +
                                  QuotedCp437(taken.class_name_of[row.record_name])
                            : " is already on line " + std::to_string(at->second));
  return false;
}

}  // namespace

ImportHeader ClassifyImportHeader(std::string_view cell) {
  const std::string key = HeaderKey(cell);
  if (IsSchoolIdHead(key)) {
    return ImportHeader::kSchoolId;
  }
  if (OneOf(key, {"name", "student", "student name", "full name"})) {
    return ImportHeader::kName;
  }
  if (OneOf(key, {"surname", "last name", "family name"})) {
    return ImportHeader::kSurname;
  }
  if (OneOf(key, {"given name", "given names", "first name", "forename"})) {
    return ImportHeader::kGiven;
  }
  if (OneOf(key, {"record", "record name", "id"})) {
    return ImportHeader::kRecord;
  }
  return ImportHeader::kOther;
}

bool ImportedText(std::string_view utf8, std::string& cp437, std::string& reason) {
  RecordField field;
  if (!ReadField(utf8, field, reason)) {
    return false;
  }
  cp437 = std::move(field.cp437);
  return true;
}

ImportPlan PlanImport(std::string_view csv_text, const std::vector<ExistingStudent>& existing,
                      std::string_view id_column) {
  ImportPlan plan;
  const std::string text = Utf8Text(csv_text, plan.encoding_note);
  std::vector<CsvRecord> records = ReadCsv(text, GuessCsvDelimiter(text));
  const auto header =
      std::find_if(records.begin(), records.end(), [](const CsvRecord& r) { return !AllEmpty(r); });
  if (header == records.end()) {
    plan.problem = "no header: the file has no rows";
    return plan;
  }
  const std::optional<ImportColumns> columns =
      header->problem.empty() ? FindColumns(header->fields, id_column) : std::nullopt;
  if (!columns) {
    plan.problem_line = header->line;
    plan.problem =
        "the header names no student column (name, student, student name, or surname and "
        "given name)";
    return plan;
  }
  if (!id_column.empty() && columns->id < 0) {
    plan.problem_line = header->line;
    plan.problem =
        "the header has no column \"" + std::string(id_column) + "\" for the school's identifier";
    return plan;
  }
  if (columns->id >= 0) {
    plan.id_column = header->fields[static_cast<size_t>(columns->id)];
  }
  TakenNames taken;
  for (const ExistingStudent& student : existing) {
    taken.records.emplace(student.record_name, 0);
    taken.students.emplace(student.student_name, 0);
    taken.class_name_of.emplace(student.record_name, student.student_name);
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
    bool already = false;
    if (!ReadRow(*record, *columns, row, reason) ||
        (!row.record_name.empty() && !ClaimRecordName(row, taken, already, reason))) {
      plan.refused.push_back({record->line, reason});
      continue;
    }
    if (already) {
      plan.already_in_class.push_back(row.line);
      continue;
    }
    rows.push_back(std::move(row));
  }
  for (ImportRow& row : rows) {
    if (row.record_name.empty()) {
      const auto [at, fresh] = taken.students.emplace(row.name, row.line);
      if (!fresh && at->second == 0) {
        plan.already_in_class.push_back(row.line);
        continue;
      }
      // Only a row above makes this one a repeat.
      if (!fresh && at->second < row.line) {
        plan.refused.push_back({row.line, QuotedCp437(row.name) + " is already on line " +
                                              std::to_string(at->second)});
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
    plan.students.push_back({row.line, row.record_name, row.name, Note(row), row.school_id});
  }
  std::sort(plan.refused.begin(), plan.refused.end(),
            [](const RefusedRow& a, const RefusedRow& b) { return a.line < b.line; });
  std::sort(plan.already_in_class.begin(), plan.already_in_class.end());
  return plan;
}

}  // namespace mb
