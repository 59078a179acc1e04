#pragma once

#include <string>
#include <string_view>

#include "class/class_listing.h"
#include "records/record_file.h"
#include "reports/html_report.h"

namespace mb {

// What the class report shows of a listing: its students in the listing's order.
ClassReportInput ClassReportOf(const ClassListing& listing, std::string class_name,
                               std::string date);

// Writes a finished report to `path` whole or not at all, through a temporary file and a rename
// (an old file stays as it was when the write fails); refused where `path` names anything but a
// plain file of this user with one name. The message names the file and the reason.
FileStatus WriteReportFile(const std::string& path, std::string_view html);

// Writes the class report of `listing` under `head` (its class, date and settings; its students
// are not read) to `path` as WriteReportFile does, made and written in pieces, so that a large
// class's report is never held whole nor its students copied.
FileStatus WriteClassReport(const std::string& path, const ClassListing& listing,
                            const ClassReportInput& head);

}  // namespace mb
