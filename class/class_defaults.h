#pragma once

#include <array>
#include <string_view>

#include "grading/grade_record.h"
#include "records/record_file.h"

namespace mb {

// The RecordName of a class's defaults record. The "." is no RecordName character, so no new
// student can take the name; it needs no "--" on markbook's command line; and the listing leaves
// it out.
inline constexpr std::string_view kClassDefaultsName = "class.defaults";

// What field 1 of a new defaults record says, so the form shows what is being edited.
inline constexpr std::string_view kClassDefaultsTitle = "Class defaults";

// True when `record_name` names the class's defaults record.
bool IsClassDefaultsName(std::string_view record_name);

// `source` without its scores: every value of fields 2 to 5 and 86 to 102 (weights, period
// notes, adjustment, cut-offs) kept, the 80 scores empty and `name` in field 1.
GradeRecord WithoutScores(const GradeRecord& source, std::string_view name);

// True when the class under `data_path` has a defaults record file.
bool ClassDefaultsExist(std::string_view data_path);

// Loads the class's defaults; a class without a defaults file gets an empty record, and ok.
FileStatus LoadClassDefaults(std::string_view data_path, GradeRecord& defaults);

// The content of a new student's record: the class's defaults without scores, `student_name`
// in field 1.
GradeRecord NewStudentContent(const GradeRecord& defaults, std::string_view student_name);

// The record of a new student of the class under `data_path`: NewStudentContent of the class's
// defaults (all empty but the name without defaults). Fails, naming the file, when the defaults
// exist but cannot be read: a student made without the class's cut-offs would show a letter
// that means nothing.
FileStatus BuildNewStudent(std::string_view data_path, std::string_view student_name,
                           GradeRecord& record);

// The cut-offs most teachers start from, A to F: 90, 87, 83, 80, 77, 73, 70, 67, 63, 60, 57, 0.
inline constexpr std::array<std::string_view, 12> kUsualCutOffs = {
    "90", "87", "83", "80", "77", "73", "70", "67", "63", "60", "57", "0"};

// The start offered for a class's first defaults: nothing but the usual cut-offs, so that a
// student gets a letter that means something until the teacher sets the rest.
GradeRecord UsualClassDefaults();

// Creates the class's defaults record file from `source` (a student's record, or an empty one)
// without its scores, titled kClassDefaultsTitle; never replaces an existing file.
FileStatus CreateClassDefaults(std::string_view data_path, const GradeRecord& source);

}  // namespace mb
