#pragma once

#include <string>
#include <string_view>

#include "grading/record_file.h"

namespace mb {

// True when DataPath + RecordName + ".scr" exists (as anything, even a dangling link).
bool RecordFileExists(std::string_view data_path, std::string_view record_name);

// The bytes of a new student's record: 102 empty values, `student_name` in field 1.
std::string NewStudentBytes(std::string_view student_name);

// Creates the record file `file_name` holding `bytes`, whole or not at all; never replaces an
// existing file (that fails, saying it exists).
FileStatus WriteNewRecordFile(const std::string& file_name, std::string_view bytes);

// Creates the record file of a new student: 102 empty values, `student_name` (CP437) in field 1
// when it is not empty. Refuses an invalid RecordName, and never replaces or opens an existing
// file.
FileStatus CreateStudentRecord(std::string_view data_path, std::string_view record_name,
                               std::string_view student_name);

}  // namespace mb
