#include "reports/class_report_file.h"

#include <utility>

#include "class/student_results.h"
#include "platform/system/files.h"

namespace mb {

ClassReportInput ClassReportOf(const ClassListing& listing, std::string class_name,
                               std::string date) {
  ClassReportInput input;
  input.class_name = std::move(class_name);
  input.date = std::move(date);
  input.students = StudentResults(listing);
  return input;
}

FileStatus WriteReportFile(const std::string& path, std::string_view html) {
  const FileError written = ReplaceFile(path, html);
  if (!written.ok()) {
    return {false, "cannot write \"" + path + "\": " + SystemReason(written.error_number)};
  }
  return {};
}

}  // namespace mb
