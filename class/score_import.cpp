/*
 * Turns CSV text into a plan of marks to enter in a sheet, without changing the sheet. The first
 * row with content is the header, from which ReadHeads settles how students are matched and which
 * slot each column feeds; a problem there ends the whole import. Each later row that is not blank
 * goes through ReadMarks with that mapping and lands either in the planned rows or among the
 * refused ones, so a bad row does not stop the others.
 */
#include "class/score_import.h"

#include <algorithm>
#include <map>
#include <optional>

#include "class/cp437_letters.h"
#include "class/csv_reader.h"

namespace mb {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How the first column finds its student.
enum class KeyKind { kRecord, kName };

// What each column of the file is: the key, a slot, or passed over (-1).
struct ScoreColumnsRead {
  KeyKind key = KeyKind::kRecord;
  // Runs parallel to the header's fields. Entry 0, the key column, stays -1.
  std::vector<int> slot_of;  // per column, the slot index or -1
};

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    c = static_cast<char>(FoldCp437Case(static_cast<uint8_t>(c)));
  }
  return folded;
}

std::string TrimmedText(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  // The second search cannot fail, since a character to keep was already found. "  17 " has its
  // first at 2 and its last at 3, giving length 2.
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Only the file's head is trimmed; the entries of skipped_heads are compared as given, apart from
// case.
bool Skipped(std::string_view head, const std::vector<std::string>& skipped_heads) {
  const std::string folded = Folded(TrimmedText(head));
  return std::any_of(skipped_heads.begin(), skipped_heads.end(),
                     [&folded](const std::string& s) { return Folded(s) == folded; });
}

// The meaning of each head, or the problem that makes the file unusable.
std::string ReadHeads(const CsvRecord& header, const MarksSheet& sheet,
                      const std::vector<std::string>& skipped_heads, ScoreColumnsRead& read) {
  const std::string where = "line " + std::to_string(header.line) + ": ";
  if (!header.problem.empty()) {
    return where + header.problem;
  }
  // Field 0 exists because PlanScoreImport picks a header with at least one field that is not
  // blank.
  const ImportHeader first = ClassifyImportHeader(header.fields[0]);
  if (first == ImportHeader::kRecord) {
    read.key = KeyKind::kRecord;
  } else if (first == ImportHeader::kName) {
    read.key = KeyKind::kName;
  } else {
    return where + "the first column must name the student (record, or name, student)";
  }
  read.slot_of.assign(header.fields.size(), -1);
  std::vector<bool> taken(kSlotCount, false);
  for (size_t i = 1; i < header.fields.size(); ++i) {
    const std::string& head = header.fields[i];
    // These tests come before the lookup, so a head in skipped_heads is passed over even when a
    // column of the class has that name. They also come before the conversion, so such a head is
    // not refused for its characters.
    if (ClassifyImportHeader(head) != ImportHeader::kOther || Skipped(head, skipped_heads) ||
        TrimmedText(head).empty()) {
      continue;
    }
    std::string cp437;
    std::string reason;
    if (!ImportedText(head, cp437, reason)) {
      return where + "column " + std::to_string(i + 1) + ": " + reason;
    }
    bool ambiguous = false;
    const std::optional<int> slot = FindColumn(sheet.columns, cp437, ambiguous);
    if (!slot) {
      return where + "\"" + cp437 + "\" (column " + std::to_string(i + 1) + ") " +
             (ambiguous ? "names two columns of the class: use P1.1 to P4.20"
                        : "names no score slot (P1.1 to P4.20) and no column of the class");
    }
    // Checked by slot, not by head: if P1.1 is named "Quiz 1", a file with both "P1.1" and "Quiz
    // 1" is refused here.
    if (taken[static_cast<size_t>(*slot)]) {
      return where + "two columns give " + SlotLabel(*slot);
    }
    taken[static_cast<size_t>(*slot)] = true;
    read.slot_of[i] = *slot;
  }
  // A file whose further heads are all passed over gets this far. Stopping here gives one clear
  // message instead of refusing every row for having no mark.
  if (std::none_of(read.slot_of.begin(), read.slot_of.end(), [](int s) { return s >= 0; })) {
    return where + "no column names a score slot";
  }
  return {};
}

// The sheet rows that the key of a row names.
std::vector<int> MatchingRows(const MarksSheet& sheet, KeyKind key, const std::string& text) {
  std::vector<int> rows;
  const std::string folded = Folded(text);
  for (size_t i = 0; i < sheet.listing.entries.size(); ++i) {
    const RosterEntry& entry = sheet.listing.entries[i];
    // Record names must match exactly, while student names are compared with case folded and may
    // therefore match several rows.
    const bool match =
        key == KeyKind::kRecord ? entry.record_name == text : Folded(entry.student_name) == folded;
    if (match) {
      rows.push_back(static_cast<int>(i));
    }
  }
  return rows;
}

// A record without any fields counts as empty too.
bool AllEmpty(const CsvRecord& record) {
  return std::all_of(record.fields.begin(), record.fields.end(), [](const std::string& field) {
    return field.find_first_not_of(" \t") == std::string::npos;
  });
}

// The row planned, or the reason it is refused.
std::string ReadMarks(const CsvRecord& record, const MarksSheet& sheet,
                      const ScoreColumnsRead& read, ScoreImportRow& row) {
  if (!record.problem.empty()) {
    return record.problem;
  }
  std::string key;
  std::string reason;
  if (!ImportedText(record.fields[0], key, reason)) {
    return reason;
  }
  if (key.empty()) {
    return "no student named in the first column";
  }
  const std::vector<int> rows = MatchingRows(sheet, read.key, key);
  if (rows.empty()) {
    return "\"" + key + "\" is no student of the class";
  }
  if (rows.size() > 1) {
    return "\"" + key + "\" names " + std::to_string(rows.size()) +
           " students of the class: give the record name";
  }
  row.sheet_row = rows.front();
  // Bounded by both lists: cells beyond the header's columns are ignored, and a short row leaves
  // the slots of its missing cells alone.
  for (size_t i = 1; i < record.fields.size() && i < read.slot_of.size(); ++i) {
    const int slot = read.slot_of[i];
    const std::string text = TrimmedText(record.fields[i]);
    if (slot < 0 || text.empty()) {
      continue;
    }
    // The first bad mark refuses the whole row, so a student never gets only part of a line. The
    // caller then discards whatever marks were gathered in `row`.
    if (const std::string problem = MarkProblem(sheet, slot, text); !problem.empty()) {
      return SlotLabel(slot) + " \"" + text + "\": " + problem;
    }
    row.marks.push_back({slot, text});
  }
  if (row.marks.empty()) {
    return "no mark for \"" + key + "\"";
  }
  return {};
}

}  // namespace

ScoreImportPlan PlanScoreImport(std::string_view csv_text, const MarksSheet& sheet,
                                const std::vector<std::string>& skipped_heads) {
  ScoreImportPlan plan;
  // Removed before parsing, so that the mark does not become part of the first head.
  if (csv_text.starts_with(kByteOrderMark)) {
    csv_text.remove_prefix(kByteOrderMark.size());
  }
  const std::vector<CsvRecord> records = ReadCsv(csv_text);
  const auto header =
      std::find_if(records.begin(), records.end(), [](const CsvRecord& r) { return !AllEmpty(r); });
  if (header == records.end()) {
    plan.problem = "no header: the file has no rows";
    return plan;
  }
  ScoreColumnsRead read;
  if (std::string problem = ReadHeads(*header, sheet, skipped_heads, read); !problem.empty()) {
    plan.problem = std::move(problem);
    return plan;
  }
  std::map<int, int> line_of_row;
  for (auto record = header + 1; record != records.end(); ++record) {
    // A record with a problem is not passed over even if its fields are blank; ReadMarks then
    // reports it as refused.
    if (record->problem.empty() && AllEmpty(*record)) {
      continue;
    }
    ScoreImportRow row;
    row.line = record->line;
    if (const std::string reason = ReadMarks(*record, sheet, read, row); !reason.empty()) {
      plan.refused.push_back({record->line, reason});
      continue;
    }
    const auto [at, fresh] = line_of_row.emplace(row.sheet_row, row.line);
    if (!fresh) {
      plan.refused.push_back(
          {row.line, "the student of line " + std::to_string(at->second) + " again"});
      continue;
    }
    plan.rows.push_back(std::move(row));
  }
  return plan;
}

}  // namespace mb
