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
  const std::string csv = FormatRosterCsv(listing.entries);
  // A failed write is reported once the output is closed, like any other.
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  // The output is whole, but a record that could not be read is still trouble worth a status.
  return ReportUnreadable(listing);
}

}  // namespace mb
