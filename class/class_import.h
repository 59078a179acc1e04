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
  // Set when letters the record lacks were changed to the nearest ones: a note naming the
  // student and the change (UTF-8), such as "Kowalski, Łukasz" is kept as "Kowalski, Lukasz"
  // (Ł as L).
  std::string note;
  std::string school_id;  // the school's identifier (UTF-8, trimmed), empty when none
};

// A row of the file that is not imported, and why (UTF-8, naming the student where the row has
// one; a quoted value shows at most its first kQuotedCharacters characters).
struct RefusedRow {
  int line = 0;
  std::string reason;
};

// What importing a class list would do; nothing is done yet. `problem` set means the file as a
// whole cannot be used (no header naming the student, say) and nothing is planned; it is about
// `problem_line`, 0 for the file as a whole.
struct ImportPlan {
  std::string problem;
  int problem_line = 0;
  // Set when the file was not UTF-8 and was read as Windows-1252: a one-line note saying so.
  std::string encoding_note;
  std::vector<PlannedStudent> students;  // in file order
  std::vector<RefusedRow> refused;       // in file order
  std::vector<int> already_in_class;     // the lines of students the class has already
  std::string id_column;                 // the header of the school's identifier column, if any
};

// What a header cell of a class list names; case and spacing do not matter.
enum class ImportHeader { kOther, kName, kSurname, kGiven, kRecord, kSchoolId };
ImportHeader ClassifyImportHeader(std::string_view cell);

// The CP437 bytes of a UTF-8 field of a class list, trimmed of spaces, letters CP437 lacks as
// their nearest; false with `reason` when it is not UTF-8 or holds a character a record cannot.
bool ImportedText(std::string_view utf8, std::string& cp437, std::string& reason);

// A value quoted in a refusal shows this many characters at most, then "...".
inline constexpr size_t kQuotedCharacters = 60;

// The widest student's name: field 1 of the form holds 25 characters.
inline constexpr size_t kMaxImportedNameLength = 25;

// Plans the import of a CSV class list into a class holding `existing`. The file is UTF-8 (an
// optional byte-order mark), or else read as Windows-1252; its fields are separated by commas,
// or by semicolons or tabs where the header has more of those. The first non-empty row is the
// header: a column "name", "student" or "student name" (or "surname" with "given name", joined
// "Surname, Given") and, optionally, "record", "record name" or "id"; and, optionally, the
// school's identifier: the column `id_column` names when it is given (the plan's problem when no
// column has that header), else one headed "UPN", "ULN", "student id", "pupil id", "school id",
// "student number", "pupil number", "admission number" or "candidate number"; case and spacing
// do not matter. Empty rows are skipped. Letters CP437 lacks become the nearest ones it has (Ł as
// L), with a note. A row whose student the class has already (the same name, or the same record
// name holding the same name) is counted, not refused. A row is refused when it cannot be read,
// holds a character with no near letter, has no name or one too long, gives a record name the
// class or an earlier row uses for someone else, or (without a record name) repeats an earlier
// row's name. Record names not given are derived from the name, made unique with _2, _3, ...
ImportPlan PlanImport(std::string_view csv_text, const std::vector<ExistingStudent>& existing,
                      std::string_view id_column = {});

}  // namespace mb
