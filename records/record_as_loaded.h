#pragma once

#include <string>
#include <string_view>

#include "grading/grade_record.h"
#include "platform/system/file_status.h"

namespace mb {

// What a record file held when it was loaded for editing, so that a save can tell whether
// anyone changed it since: by its bytes, since size and time say nothing reliable on a share
// (attributes cached for seconds, whole-second times, an inode that never changes).
struct RecordAsLoaded {
  bool exists = false;  // false: there was no file (a save then only checks none appeared)
  std::string bytes;    // the file's bytes as read

  bool operator==(const RecordAsLoaded&) const = default;
};

// Fills all 102 values from the record file and `loaded` from the same read; fewer than 102
// items is a failure, as for LoadRecord.
FileStatus LoadRecordForEditing(std::string_view data_path, std::string_view record_name,
                                GradeRecord& record, RecordAsLoaded& loaded);

// The record file as it stands now, read past every cache that can be bypassed; a missing file
// is `exists` false and no failure.
FileStatus ReadRecordAsItStands(std::string_view data_path, std::string_view record_name,
                                RecordAsLoaded& now);

}  // namespace mb
