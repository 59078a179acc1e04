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
  const std::string html =
      FormatClassReport(ClassReportOf(listing, CurrentFolderName(), LocalDateText()));
  const FileStatus written = WriteReportFile(file, html);
  if (!written.ok) {
    return CommandFailure(written.message);
  }
  // The report is whole and shows them, but a record that could not be read is still trouble.
  return ReportUnreadable(listing);
}

}  // namespace mb
