/*
 * Keeps a class's defaults as an ordinary student record under a reserved name, and makes new
 * students' records from it. LoadClassDefaults treats a missing file as empty defaults but passes
 * on a failed read, which BuildNewStudent turns into a refusal. WithoutScores is the common step:
 * both new students and a new defaults file are stripped of scores and given their name through
 * it.
 */
#include "class/class_defaults.h"

#include <cerrno>
#include <string>

#include "grading/field_numbers.h"
#include "platform/system/files.h"

namespace mb {

bool IsClassDefaultsName(std::string_view record_name) {
  return record_name == kClassDefaultsName;
}

GradeRecord WithoutScores(const GradeRecord& source, std::string_view name) {
  GradeRecord record = source;
  // Both ends are included, so the last score is cleared too.
  for (int f = field::kFirstScore; f <= field::kLastScore; ++f) {
    record.value[FieldIndex(f)].clear();
  }
  record.value[field::kName] = std::string(name);
  return record;
}

bool ClassDefaultsExist(std::string_view data_path) {
  return PathExists(RecordFileName(data_path, kClassDefaultsName));
}

FileStatus LoadClassDefaults(std::string_view data_path, GradeRecord& defaults) {
  ResetRecord(defaults);
  if (!ClassDefaultsExist(data_path)) {
    return {};
  }
  const FileStatus loaded = LoadRecord(data_path, kClassDefaultsName, defaults);
  if (!loaded.ok) {
    // Whatever a failed load left in the record is dropped, so the caller gets an empty one with
    // the error.
    ResetRecord(defaults);
  }
  return loaded;
}

GradeRecord NewStudentContent(const GradeRecord& defaults, std::string_view student_name) {
  return WithoutScores(defaults, student_name);
}

FileStatus BuildNewStudent(std::string_view data_path, std::string_view student_name,
                           GradeRecord& record) {
  GradeRecord defaults;
  const FileStatus loaded = LoadClassDefaults(data_path, defaults);
  if (!loaded.ok) {
    ResetRecord(record);
    return {false, "no student added: " + loaded.message};
  }
  record = NewStudentContent(defaults, student_name);
  return {};
}

GradeRecord UsualClassDefaults() {
  GradeRecord record;
  ResetRecord(record);
  for (size_t k = 0; k < kUsualCutOffs.size(); ++k) {
    // The cut-offs fill consecutive fields: k = 0 puts "90" in field 91 and k = 11 puts "0" in
    // field 102.
    record.value[FieldIndex(field::kFirstCutoff) + k] = std::string(kUsualCutOffs[k]);
  }
  return record;
}

FileStatus CreateClassDefaults(std::string_view data_path, const GradeRecord& source) {
  const std::string file_name = RecordFileName(data_path, kClassDefaultsName);
  const FileError error =
      CreateNewFile(file_name, FormatRecordFile(WithoutScores(source, kClassDefaultsTitle)));
  // The creation itself finds out whether the file exists. Checking beforehand would leave a gap
  // in which another run could make it.
  if (error.step == FileStep::kCreate && error.error_number == EEXIST) {
    return {false, "the class defaults \"" + file_name + "\" already exist"};
  }
  if (!error.ok()) {
    return {false, "cannot create the class defaults \"" + file_name +
                       "\": " + SystemReason(error.error_number)};
  }
  return {};
}

}  // namespace mb
