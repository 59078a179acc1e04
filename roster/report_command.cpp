#include <algorithm>
#include <string>

#include "platform/system/current_folder.h"
#include "platform/system/local_date.h"
#include "reports/class_report_file.h"
#include "roster/report_commands.h"

namespace mb {

int WriteReportCommand(const std::string& file) {
  ClassListing listing;
  if (!ListClassForCommand(listing)) {
    return 1;
  }
  int status = 0;
  ClassReportInput head = ClassReportOf(ClassListing(), CurrentFolderName(), LocalDateText());
  head.settings = SettingsForCommand(status);
  const FileStatus written = WriteClassReport(file, listing, head);
  if (!written.ok) {
    return CommandFailure(written.message);
  }
  // The report is whole and shows them, but a record that could not be read is still trouble.
  return std::max(status, ReportUnreadable(listing));
}

}  // namespace mb
