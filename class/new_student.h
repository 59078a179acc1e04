#pragma once

#include <string>
#include <string_view>

#include "records/record_file.h"

namespace mb {

// True when DataPath + RecordName + ".scr" exists (as anything, even a dangling link).
bool RecordFileExists(std::string_view data_path, std::string_view record_name);

// Creates the record file `file_name` holding `bytes`, whole or not at all; never replaces an
// existing file (that fails, saying it exists).
FileStatus WriteNewRecordFile(const std::string& file_name, std::string_view bytes);

// Finds whether `record_name` is a removed student's: it has kept versions, which a new record of
// that name would take over as its own history. Not ok when the history cannot be listed.
FileStatus FindRemovedName(std::string_view data_path, std::string_view record_name, bool& removed);

// Creates the record file of a new student from the class defaults (BuildNewStudent: their
// values but no scores, or all empty without defaults), `student_name` (CP437) in field 1;
// refuses when the defaults exist but cannot be read. Refuses an invalid RecordName and a removed
// student's (FindRemovedName), and never
// replaces an existing file: the record is written whole under a temporary name and then
// linked into place.
FileStatus CreateStudentRecord(std::string_view data_path, std::string_view record_name,
                               std::string_view student_name);

}  // namespace mb
