/*
 * Fills in_use_by for the students whose records are being edited. Both entry points gather a set
 * of lock file names, one by listing the folder and the other from the listing's own lock_files,
 * and hand it to MarkByLockNames. That compares names first and asks RecordEditor just for the
 * matches.
 */
#include "class/students_in_use.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/path_parts.h"
#include "platform/system/record_lock.h"
#include "records/record_claim.h"

namespace mb {
namespace {

std::string BaseName(const std::string& path) {
  return std::string(SplitPath(path).name);
}

}  // namespace

namespace {

void MarkByLockNames(std::string_view data_path, const std::unordered_set<std::string>& lock_names,
                     ClassListing& listing) {
  for (RosterEntry& entry : listing.entries) {
    // Cleared before the tests, so a mark from an earlier pass does not outlast its lock file.
    entry.in_use_by.clear();
    if (lock_names.empty()) {
      continue;  // the usual class: nobody edits, and no lock name need be made
    }
    const std::string record_path = RecordFileName(data_path, entry.record_name);
    // The set holds bare file names, so the lock path is cut to its last part before the lookup.
    if (lock_names.contains(BaseName(RecordLockPath(record_path)))) {
      entry.in_use_by = RecordEditor(data_path, entry.record_name);
    }
  }
}

}  // namespace

void MarkStudentsInUse(std::string_view data_path, ClassListing& listing) {
  const std::string folder = FolderOf(data_path);
  std::vector<std::string> names;
  if (!ListFolder(folder, names).ok()) {
    // When the folder cannot be listed, the entries keep the marks they had.
    return;
  }
  std::unordered_set<std::string> lock_names;
  for (std::string& name : names) {
    if (IsRecordLockName(name)) {
      lock_names.insert(std::move(name));
    }
  }
  MarkByLockNames(data_path, lock_names, listing);
}

void MarkListedStudentsInUse(std::string_view data_path, ClassListing& listing) {
  const std::unordered_set<std::string> lock_names(listing.lock_files.begin(),
                                                   listing.lock_files.end());
  MarkByLockNames(data_path, lock_names, listing);
}

}  // namespace mb
