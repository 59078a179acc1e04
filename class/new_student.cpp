/*
 * Makes a student's record in memory and writes it to disk only after the checks on its name have
 * passed and the class defaults have been read. A refusal at any of those steps comes before the
 * one write. An existing file is noticed by the write itself and not by a test beforehand, so
 * nothing can appear unnoticed between the two.
 */
#include "class/new_student.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "class/class_defaults.h"
#include "class/record_name.h"
#include "grading/grade_record.h"
#include "platform/system/files.h"
#include "records/record_history.h"

namespace mb {
namespace {

FileStatus CreateFailure(const std::string& file_name, int error_number) {
  return {false, "cannot create record file \"" + file_name + "\": " + SystemReason(error_number)};
}

}  // namespace

bool RecordFileExists(std::string_view data_path, std::string_view record_name) {
  return PathExists(RecordFileName(data_path, record_name));
}

FileStatus WriteNewRecordFile(const std::string& file_name, std::string_view bytes) {
  // Written whole under a temporary name, then linked: a record exists whole or not at all, and
  // no existing record, and so no mark, is ever overwritten here.
  const FileError error = CreateWholeFile(file_name, bytes);
  // EEXIST means a taken name only at the create step; the same number from another step gets the
  // general message below.
  if (error.step == FileStep::kCreate && error.error_number == EEXIST) {
    return {false, "record file \"" + file_name + "\" already exists"};
  }
  if (!error.ok()) {
    return CreateFailure(file_name, error.error_number);
  }
  return {};
}

FileStatus FindRemovedName(std::string_view data_path, std::string_view record_name,
                           bool& removed) {
  std::vector<RecordVersion> kept;
  const FileStatus listed = ListRecordVersions(data_path, record_name, kept);
  // Set even when the listing failed, so a caller must look at the returned status before relying
  // on it.
  removed = !kept.empty();
  return listed;
}

FileStatus CreateStudentRecord(std::string_view data_path, std::string_view record_name,
                               std::string_view student_name) {
  if (!IsValidRecordName(record_name)) {
    return {false, "not a valid record name: \"" + std::string(record_name) + "\""};
  }
  bool removed = false;
  // A failed listing stops here, because removed could be false although versions exist.
  if (const FileStatus looked = FindRemovedName(data_path, record_name, removed); !looked.ok) {
    return looked;
  }
  if (removed) {
    return {false, "\"" + std::string(record_name) +
                       "\" is a removed student's record name: recover that student instead"};
  }
  GradeRecord record;
  const FileStatus built = BuildNewStudent(data_path, student_name, record);
  if (!built.ok) {
    return built;
  }
  return WriteNewRecordFile(RecordFileName(data_path, record_name), FormatRecordFile(record));
}

}  // namespace mb
