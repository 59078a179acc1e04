#pragma once

#include <string_view>

#include "platform/system/file_status.h"

namespace mb {

// After a student's record is renamed, moves what the class folder's own files keep under the
// old RecordName (the report card comment, the school's identifier) to the new one, so nothing
// is left behind. Files without the old name are not touched.
FileStatus CarryClassFilesOver(std::string_view folder, std::string_view old_name,
                               std::string_view new_name);

}  // namespace mb
