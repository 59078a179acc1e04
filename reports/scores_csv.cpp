#include "reports/scores_csv.h"

#include <string_view>

#include "class/csv_reader.h"
#include "class/score_slot.h"
#include "platform/pc/cp437.h"
#include "reports/class_csv.h"
#include "reports/file_name_text.h"

namespace mb {

std::vector<std::string> RosterCsvHeads() {
  const std::vector<CsvRecord> records = ReadCsv(FormatRosterCsv({}));
  return records.empty() ? std::vector<std::string>() : records.front().fields;
}

std::string ScoreCsvHead(const ScoreColumns& columns, int index) {
  const std::string& name = columns.slot[static_cast<size_t>(index)].name;
  bool ambiguous = false;
  // A name a spreadsheet would take for a formula is headed by the label: it reads back the same.
  if (name.empty() || FindColumn(columns, name, ambiguous) != index ||
      CsvText(name) != std::string_view(name)) {
    return SlotLabel(index);
  }
  return Cp437ToUtf8(name);
}

std::string FormatScoresCsv(const MarksSheet& sheet, const SchoolIds& school_ids) {
  const std::string base = FormatRosterCsv(sheet.listing.entries, school_ids);
  std::string out;
  size_t start = 0;
  // Line by line: no field of the class CSV holds a line break, since no record value can.
  for (int line = -1; start < base.size(); ++line) {
    const size_t end = base.find("\r\n", start);
    out.append(base, start, end - start);
    for (int i = 0; i < kSlotCount; ++i) {
      out += ',';
      out += line < 0 ? CsvField(ScoreCsvHead(sheet.columns, i))
                      : CsvField(CsvText(RowScore(sheet.rows[static_cast<size_t>(line)], i)));
    }
    out += "\r\n";
    start = end + 2;
  }
  return out;
}

}  // namespace mb
