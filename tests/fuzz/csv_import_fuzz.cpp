// Feeds arbitrary bytes as a CSV class list through the reader and the import planner, and
// checks what the plan promises: every planned record name is new and unique, every planned name
// fits the form, and every row is either planned, refused or not a student row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "class/class_import.h"
#include "class/csv_reader.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Read as the planner reads it: with the delimiter it guesses (a semicolon list has fewer
  // comma fields than rows).
  const std::vector<mb::CsvRecord> records = mb::ReadCsv(text, mb::GuessCsvDelimiter(text));
  const std::vector<mb::ExistingStudent> existing = {{"lee_ann", "Lee, Ann"}};
  const mb::ImportPlan plan = mb::PlanImport(text, existing);
  if (!plan.problem.empty()) {
    Check(plan.students.empty());
    return 0;
  }
  std::set<std::string> names = {"lee_ann"};
  int last_line = 0;
  for (const mb::PlannedStudent& student : plan.students) {
    Check(!student.record_name.empty());
    Check(names.insert(student.record_name).second);
    Check(!student.student_name.empty());
    Check(student.student_name.size() <= mb::kMaxImportedNameLength);
    Check(student.line > last_line);
    last_line = student.line;
  }
  for (const mb::RefusedRow& row : plan.refused) {
    Check(!row.reason.empty());
    Check(row.line >= 1);
  }
  Check(plan.students.size() + plan.refused.size() <= records.size());
  return 0;
}
