// Feeds arbitrary bytes to the two readers of the marks sheet's outside text, the columns file
// and an import of marks, and checks what each promises: a columns file read is written back to
// the same columns; every planned mark is one the sheet would take, for a student of the sheet,
// each student once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "class/marks_sheet.h"
#include "class/score_columns.h"
#include "class/score_import.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// Two students of the same name and one other; P1.1 and P2.6 named, P1.1 out of 20.
mb::MarksSheet SmallSheet() {
  mb::MarksSheet sheet;
  for (const auto& [record, name] :
       {std::pair{"ann", "Lee, Ann"}, std::pair{"bob", "Ng, Bob"}, std::pair{"bob_2", "Ng, Bob"}}) {
    mb::RosterEntry entry;
    entry.record_name = record;
    entry.student_name = name;
    sheet.listing.entries.push_back(entry);
    sheet.rows.push_back({mb::PackRecord(mb::GradeRecord{}), true, {}, {}});
  }
  sheet.columns.slot[0] = {"Quiz 1", "", 20};
  sheet.columns.slot[25] = {"Essay \x82t\x82", "", std::nullopt};
  return sheet;
}

void CheckColumnsFile(std::string_view text) {
  mb::ScoreColumns columns;
  if (!mb::ParseColumnsFile(text, columns).ok) {
    Check(columns == mb::ScoreColumns{});
    return;
  }
  mb::ScoreColumns again;
  Check(mb::ParseColumnsFile(mb::FormatColumnsFile(columns), again).ok);
  Check(again == columns);
}

void CheckImport(std::string_view text) {
  static const mb::MarksSheet kSheet = SmallSheet();
  const mb::ScoreImportPlan plan = mb::PlanScoreImport(text, kSheet, {"Final average"});
  if (!plan.problem.empty()) {
    Check(plan.rows.empty() && plan.refused.empty());
    return;
  }
  std::set<int> students;
  for (const mb::ScoreImportRow& row : plan.rows) {
    Check(row.sheet_row >= 0 && row.sheet_row < static_cast<int>(kSheet.rows.size()));
    Check(students.insert(row.sheet_row).second);
    Check(!row.marks.empty());
    for (const mb::ImportedMark& mark : row.marks) {
      Check(mark.index >= 0 && mark.index < mb::kSlotCount);
      Check(!mark.text.empty() && mb::MarkProblem(kSheet, mark.index, mark.text).empty());
    }
  }
  for (const mb::RefusedRow& row : plan.refused) {
    Check(!row.reason.empty() && row.line >= 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckColumnsFile(text);
  CheckImport(text);
  return 0;
}
