#include <algorithm>
#include <cstdio>
#include <string>

#include "reports/class_csv.h"
#include "roster/report_commands.h"

namespace mb {

int PrintCsvCommand() {
  ClassListing listing;
  if (!ListClassForCommand(listing)) {
    return 1;
  }
  int status = 0;
  SchoolIds ids;
  if (const FileStatus loaded = LoadSchoolIds("", ids); !loaded.ok) {
    status = CommandFailure(loaded.message + " (listed without them)");
  }
  const std::string csv = FormatRosterCsv(listing.entries, ids);
  // A failed write is reported once the output is closed, like any other.
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  // The output is whole, but a record that could not be read is still trouble worth a status.
  return std::max(status, ReportUnreadable(listing));
}

}  // namespace mb
