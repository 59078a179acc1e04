/*
 * Turns a class listing into report input or an HTML report on disk. WriteClassReport goes through
 * the listing twice, first to tally the statistics that stand above the table, then to make the
 * students again one by one while the page is written. Both writers hand their result to
 * WriteStatus, which words a failure for the user.
 */
#include "reports/class_report_file.h"

#include <utility>

#include "class/student_results.h"
#include "platform/system/class_files.h"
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

namespace {

FileStatus WriteStatus(const std::string& path, const FileError& written) {
  if (!written.ok()) {
    return {false, "cannot write " + QuotedFileName(path) + ": " + FileErrorReason(written)};
  }
  return {};
}

}  // namespace

// Reports are never written in place: a full disk must leave the old report, not a cut one.
FileStatus WriteReportFile(const std::string& path, std::string_view html) {
  return WriteStatus(path, WriteOwnFile(path, html));
}

FileStatus WriteClassReport(const std::string& path, const ClassListing& listing,
                            const ClassReportInput& head) {
  StatisticsTally tally;
  for (const RosterEntry& entry : listing.entries) {
    TallyStudent(StudentResultOf(entry), tally);
  }
  const ClassStatistics stats = FinishStatistics(tally);
  // The callback returns a reference to this one object, and the next call overwrites it, so a
  // student must be used up before the next is asked for.
  StudentResult current;  // one student at a time, made from its entry
  const StudentAt student_at = [&listing, &current](size_t place) -> const StudentResult& {
    current = StudentResultOf(listing.entries[place]);
    return current;
  };
  return WriteStatus(path, WriteOwnFileWith(path, [&](const PieceSink& put) {
                       MakeClassReport(head, stats, listing.entries.size(), student_at, put);
                     }));
}

}  // namespace mb
