#include <string>

#include "platform/system/current_folder.h"
#include "platform/system/local_date.h"
#include "reports/class_report_file.h"
#include "roster/list_actions.h"

namespace mb {

// One name in the class folder, so the newest report always replaces the last one.
constexpr const char* kClassReportFile = "class-report.html";

ActionResult WriteClassReportHere(Roster& roster) {
  if (!roster.listing.status.ok) {
    roster.message = "No report: " + roster.listing.status.message;
    return std::nullopt;
  }
  const std::string folder = CurrentFolderName();
  ClassReportInput head = ClassReportOf(ClassListing(), folder, LocalDateText());
  if (const FileStatus loaded = LoadClassSettings("", head.settings); !loaded.ok) {
    roster.message = "No report: " + loaded.message;
    return std::nullopt;
  }
  const FileStatus written = WriteClassReport(kClassReportFile, roster.listing, head);
  // The file's name alone is its path from the class folder, where roster runs.
  roster.message = written.ok ? "Class report written to " + std::string(kClassReportFile) + " (" +
                                    std::to_string(roster.listing.entries.size()) + " students)."
                              : "No report: " + written.message;
  return std::nullopt;
}

}  // namespace mb
