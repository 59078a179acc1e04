#include "class/student_versions.h"

#include <algorithm>

#include "class/class_defaults.h"
#include "platform/files.h"

namespace mb {
namespace {

StudentVersion Graded(std::string_view record_name, const RecordVersion& version) {
  StudentVersion graded{version, {}};
  graded.entry.record_name = std::string(record_name);
  GradeRecord record;
  const FileStatus loaded = LoadRecord(version.folder, version.name, record);
  if (loaded.ok) {
    GradeStudent(record, graded.entry);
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
  return listed;
}

FileStatus ListRemovedStudents(std::string_view data_path, std::vector<StudentVersion>& removed) {
  removed.clear();
  std::vector<std::string> names;
  const FileStatus listed = ListKeptRecordNames(data_path, names);
  if (!listed.ok) {
    return listed;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (IsClassDefaultsName(name) || PathExists(RecordFileName(data_path, name))) {
      continue;
    }
    std::vector<RecordVersion> kept;
    if (ListRecordVersions(data_path, name, kept).ok && !kept.empty()) {
      removed.push_back(Graded(name, kept.front()));
    }
  }
  return {};
}

}  // namespace mb
