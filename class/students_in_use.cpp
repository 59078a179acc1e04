#include "class/students_in_use.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/record_lock.h"
#include "records/record_claim.h"

namespace mb {
namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void MarkStudentsInUse(std::string_view data_path, ClassListing& listing) {
  const size_t slash = data_path.rfind('/');
  const std::string folder = slash == std::string_view::npos
                                 ? std::string(".")
                                 : std::string(data_path.substr(0, slash + 1));
  std::vector<std::string> names;
  if (!ListFolder(folder, names).ok()) {
    return;
  }
  std::unordered_set<std::string> lock_names;
  for (std::string& name : names) {
    if (IsRecordLockName(name)) {
      lock_names.insert(std::move(name));
    }
  }
  for (RosterEntry& entry : listing.entries) {
    entry.in_use_by.clear();
    const std::string record_path = RecordFileName(data_path, entry.record_name);
    if (lock_names.contains(BaseName(RecordLockPath(record_path)))) {
      entry.in_use_by = RecordEditor(data_path, entry.record_name);
    }
  }
}

}  // namespace mb
