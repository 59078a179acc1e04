#pragma once

#include <string_view>

#include "records/record_file.h"
#include "records/record_history.h"

namespace mb {

// The changes roster makes to a student's record file besides creating it. Each one goes
// through this file alone, so that every such change can be checked against the one-editor
// lock in one place; none deletes a record: what is replaced or removed goes into the history.

// Puts `version` of `record_name` back as its record file: the current file is kept in the
// history first (and the restore refused when it cannot be), then the version's bytes replace
// the record file through a temporary file and a rename. The version stays in the history.
FileStatus RestoreVersion(std::string_view data_path, std::string_view record_name,
                          const RecordVersion& version);

// Gives the student `old_name` the RecordName `new_name`. Refuses an invalid name, a name that
// has a record file, and a name that has kept versions (a removed student's, which would mix).
// The record file keeps its inode; its kept versions follow it to the new name, and one that
// cannot follow stays under the old name, where the list of removed students finds it.
FileStatus RenameStudent(std::string_view data_path, std::string_view old_name,
                         std::string_view new_name);

// Moves the record file of `record_name` into the history as its newest version.
FileStatus RemoveStudent(std::string_view data_path, std::string_view record_name);

// Moves the newest kept version of the removed student `record_name` back as its record file;
// refused while a record file of that name exists.
FileStatus RecoverStudent(std::string_view data_path, std::string_view record_name);

}  // namespace mb
