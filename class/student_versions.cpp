/*
 * Loads and grades kept versions of student records, either for one student or for students whose
 * record file is gone. Both listings collect version descriptions first and then pass them to
 * Graded, which reads the file and fills a roster entry. A version that fails to load stays in the
 * list as unreadable with its message.
 */
#include "class/student_versions.h"

#include <algorithm>

#include "class/class_defaults.h"
#include "platform/system/files.h"

namespace mb {
namespace {

StudentVersion Graded(std::string_view record_name, const RecordVersion& version) {
  StudentVersion graded{version, {}, {}};
  graded.entry.record_name = std::string(record_name);
  std::string bytes;
  const FileStatus loaded = LoadVersionFile(version, graded.record, bytes);
  if (loaded.ok) {
    GradeStudent(graded.record, graded.entry);
  } else {
    graded.entry.standing = StudentStanding::kUnreadable;
    graded.entry.error = loaded.message;
  }
  return graded;
}

}  // namespace

FileStatus ListStudentVersions(std::string_view data_path, std::string_view record_name,
                               std::vector<StudentVersion>& versions) {
  versions.clear();
  std::vector<RecordVersion> kept;
  const FileStatus listed = ListRecordVersions(data_path, record_name, kept);
  for (const RecordVersion& version : kept) {
    versions.push_back(Graded(record_name, version));
  }
  // Whatever was collected has been graded by now, even when the listing status reports a failure.
  return listed;
}

FileStatus ListRemovedStudents(std::string_view data_path, std::vector<StudentVersion>& removed) {
  removed.clear();
  std::vector<KeptVersion> kept;
  const FileStatus listed = ListKeptVersions(data_path, kept);
  if (!listed.ok) {
    return listed;
  }
  // By name, newest first within a name (those out of range last), so the first of each name
  // is its newest version.
  std::sort(kept.begin(), kept.end(), [](const KeptVersion& a, const KeptVersion& b) {
    if (a.record_name != b.record_name) {
      return a.record_name < b.record_name;
    }
    // Both versions have the same name here; one in range goes ahead of one out of range.
    if (a.version.in_range != b.version.in_range) {
      return a.version.in_range;
    }
    // The two agree on in_range by now, so testing a is enough. Versions out of range are ordered
    // by file name, not by time.
    return a.version.in_range ? a.version.time_ns > b.version.time_ns
                              : a.version.name < b.version.name;
  });
  for (size_t i = 0; i < kept.size(); ++i) {
    const std::string& name = kept[i].record_name;
    // Sorting put equal names side by side, so a look at the previous entry is enough: A, A, B
    // grades the first A and B.
    if (i > 0 && kept[i - 1].record_name == name) {
      continue;
    }
    if (!IsClassDefaultsName(name) && !PathExists(RecordFileName(data_path, name))) {
      removed.push_back(Graded(name, kept[i].version));
    }
  }
  return {};
}

}  // namespace mb
