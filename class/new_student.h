#pragma once

#include <string_view>

#include "grading/record_file.h"

namespace mb {

// True when DataPath + RecordName + ".scr" exists (as anything, even a dangling link).
bool RecordFileExists(std::string_view data_path, std::string_view record_name);

// Creates the record file of a new student from the class defaults (NewStudentContent: their
// values but no scores, or all empty without defaults), `student_name` (CP437) in field 1;
// refuses when the defaults exist but cannot be read. Refuses an invalid RecordName, and never
// replaces or opens an existing file: the file is created exclusively, and removed again if it
// could not be written whole.
FileStatus CreateStudentRecord(std::string_view data_path, std::string_view record_name,
                               std::string_view student_name);

}  // namespace mb
