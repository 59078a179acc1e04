#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mb {

// A student already in the class, as an import must not repeat it.
struct ExistingStudent {
  std::string record_name;
  std::string student_name;  // CP437
};

// A row of the file that becomes a new record.
struct PlannedStudent {
  int line = 0;
  std::string record_name;
  std::string student_name;  // CP437, for field 1
  std::string school_id;     // the school's identifier (UTF-8, trimmed), empty when none
};

// A row of the file that is not imported, and why.
struct RefusedRow {
  int line = 0;
  std::string reason;
};

// What importing a class list would do; nothing is done yet. `problem` set means the file as a
// whole cannot be used (no header naming the student, say) and nothing is planned.
struct ImportPlan {
  std::string problem;
  std::vector<PlannedStudent> students;  // in file order
  std::vector<RefusedRow> refused;       // in file order
  std::string id_column;                 // the header of the school's identifier column, if any
};

// The widest student's name: field 1 of the form holds 25 characters.
inline constexpr size_t kMaxImportedNameLength = 25;

// Plans the import of a CSV class list (UTF-8, an optional byte-order mark) into a class holding
// `existing`. The first non-empty row is the header: a column "name", "student" or "student name"
// (or "surname" with "given name", joined "Surname, Given") and, optionally, "record", "record
// name" or "id"; and, optionally, the school's identifier: the column `id_column` names when it
// is given (the plan's problem when no column has that header), else one headed "UPN", "ULN",
// "student id", "pupil id", "school id", "student number", "pupil number", "admission number"
// or "candidate number"; case and spacing do not matter. Empty rows are skipped. A row is refused
// when it cannot be read, holds a character CP437 lacks, has no name or one too long, repeats a
// record name or (without a record name) a student's name already in the class or earlier in the
// file. Record names not given are derived from the name, made unique with _2, _3, ...
ImportPlan PlanImport(std::string_view csv_text, const std::vector<ExistingStudent>& existing,
                      std::string_view id_column = {});

}  // namespace mb
