#include "class/new_student.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "class/record_name.h"
#include "grading/field_numbers.h"
#include "grading/grade_record.h"
#include "platform/files.h"

namespace mb {
namespace {

FileStatus CreateFailure(const std::string& file_name, int error_number) {
  return {false, "cannot create record file \"" + file_name + "\": " + SystemReason(error_number)};
}

}  // namespace

bool RecordFileExists(std::string_view data_path, std::string_view record_name) {
  return PathExists(RecordFileName(data_path, record_name));
}

std::string NewStudentBytes(std::string_view student_name) {
  GradeRecord record;
  record.value[field::kName] = std::string(student_name);
  return FormatRecordFile(record);
}

FileStatus WriteNewRecordFile(const std::string& file_name, std::string_view bytes) {
  // Written whole under a temporary name, then linked: a record exists whole or not at all, and
  // no existing record, and so no mark, is ever overwritten here.
  const FileError error = CreateWholeFile(file_name, bytes);
  if (error.step == FileStep::kCreate && error.error_number == EEXIST) {
    return {false, "record file \"" + file_name + "\" already exists"};
  }
  if (!error.ok()) {
    return CreateFailure(file_name, error.error_number);
  }
  return {};
}

FileStatus CreateStudentRecord(std::string_view data_path, std::string_view record_name,
                               std::string_view student_name) {
  if (!IsValidRecordName(record_name)) {
    return {false, "not a valid record name: \"" + std::string(record_name) + "\""};
  }
  return WriteNewRecordFile(RecordFileName(data_path, record_name), NewStudentBytes(student_name));
}

}  // namespace mb
