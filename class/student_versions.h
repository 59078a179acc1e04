#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "class/class_listing.h"
#include "records/record_history.h"

namespace mb {

// One kept version of a student's record, graded as the list grades the current one.
struct StudentVersion {
  RecordVersion version;
  RosterEntry entry;   // unreadable (with the reason) when the version cannot be loaded
  GradeRecord record;  // its values; all empty when it cannot be loaded
};

// The kept versions of `record_name`, newest first, each loaded and graded.
FileStatus ListStudentVersions(std::string_view data_path, std::string_view record_name,
                               std::vector<StudentVersion>& versions);

// The students under `data_path` that have kept versions but no record file (removed, or gone
// some other way), by RecordName, each with its newest version; the class defaults left out.
FileStatus ListRemovedStudents(std::string_view data_path, std::vector<StudentVersion>& removed);

}  // namespace mb
