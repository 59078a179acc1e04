#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "class/class_import.h"
#include "class/marks_sheet.h"

namespace mb {

// One mark of an imported row: the slot and the text of the mark.
struct ImportedMark {
  int index = 0;
  std::string text;
};

// A row of the file that gives marks to a student of the sheet.
struct ScoreImportRow {
  int line = 0;
  int sheet_row = 0;
  std::vector<ImportedMark> marks;
};

// What importing marks would do; nothing is done yet. `problem` set means the file as a whole
// cannot be used (a head that names no slot, say) and nothing is planned.
struct ScoreImportPlan {
  std::string problem;
  std::vector<ScoreImportRow> rows;  // in file order
  std::vector<RefusedRow> refused;   // in file order
};

// Plans the import of marks from CSV text (UTF-8, an optional byte-order mark) into `sheet`.
// The first column of the header names the student: "record" (or "record name", "id") for
// RecordNames, or a name column as a class list's import knows it, matched without regard to
// case. Each further head names a slot ("P2.6") or a column by its name; heads in
// `skipped_heads` (the class CSV's own columns, say) and name columns are passed over, any other
// head makes the file unusable. A row is refused when it matches no student or two, names a
// student an earlier row named, holds a cell that is not a mark for its slot, or holds no mark
// at all; an empty cell leaves its slot as it is.
ScoreImportPlan PlanScoreImport(std::string_view csv_text, const MarksSheet& sheet,
                                const std::vector<std::string>& skipped_heads);

}  // namespace mb
