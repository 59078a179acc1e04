#include <cstdio>
#include <string>

#include "class/class_folder.h"
#include "class/marks_sheet.h"
#include "class/school_ids.h"
#include "records/record_file.h"
#include "reports/scores_csv.h"
#include "roster/report_commands.h"

namespace mb {

int PrintScoresCsvCommand() {
  if (!IsClassFolder(".")) {
    return CommandFailure("no drive.bas here: this is not a class folder");
  }
  std::string data_path;
  if (const FileStatus read = ReadDataPath(data_path); !read.ok) {
    return CommandFailure(read.message);
  }
  MarksSheet sheet = OpenMarksSheet(data_path, {});
  LoadSheetRows(sheet, 0, static_cast<int>(sheet.rows.size()));
  if (!sheet.listing.status.ok) {
    return CommandFailure(sheet.listing.status.message);
  }
  // Names that cannot be read could not be told apart either: the slots keep their labels.
  if (!sheet.columns_problem.empty()) {
    CommandFailure(sheet.columns_problem + "; the slots are headed by their labels");
  }
  SchoolIds ids;
  const FileStatus ids_loaded = LoadSchoolIds("", ids);
  if (!ids_loaded.ok) {
    CommandFailure(ids_loaded.message + " (listed without them)");
  }
  const std::string csv = FormatScoresCsv(sheet, ids);
  // A failed write is reported once the output is closed, like any other.
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  const bool trouble = !sheet.columns_problem.empty() || !ids_loaded.ok;
  return ReportUnreadable(sheet.listing) != 0 || trouble ? 1 : 0;
}

}  // namespace mb
