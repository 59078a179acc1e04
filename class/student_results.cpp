/*
 * Converts the class listing's roster entries into the results that reports and statistics read.
 * StudentResults walks the listing in order and passes each entry to StudentResultOf, which maps
 * the standing first and lets that status decide which other fields are filled. Nothing is graded
 * here; the averages and letters are copied from the entry.
 */
#include "class/student_results.h"

namespace mb {

ResultStatus ResultStatusOf(StudentStanding standing) {
  switch (standing) {
    case StudentStanding::kGraded:
      return ResultStatus::kGraded;
    case StudentStanding::kWeightsRejected:
      return ResultStatus::kWeightsRejected;
    case StudentStanding::kNoScores:
      return ResultStatus::kNoScores;
    case StudentStanding::kUnreadable:
      return ResultStatus::kUnreadable;
    // Both cut-off standings become one status; StudentResultOf keeps the entry's own wording in
    // status_detail.
    case StudentStanding::kNoCutoffs:
    case StudentStanding::kCutoffsOutOfOrder:
      return ResultStatus::kCutoffsUnusable;
  }
  return ResultStatus::kUnreadable;
}

StudentResult StudentResultOf(const RosterEntry& entry) {
  StudentResult result;
  result.record_name = entry.record_name;
  result.student_name = entry.student_name;
  result.status = ResultStatusOf(entry.standing);
  if (result.status == ResultStatus::kUnreadable) {
    result.status_detail = entry.error;
    // An unreadable record leaves early, so its layout, averages and letter keep their defaults.
    return result;
  }
  result.layout = entry.periods.layout;
  result.period_averages = entry.periods.period_averages;
  result.row_averages = entry.periods.row_averages;
  result.computed_average = entry.periods.computed_average;
  result.counted_as_zero = entry.periods.counted_as_zero;
  if (result.status == ResultStatus::kCutoffsUnusable) {
    result.status_detail = StandingText(entry);
  }
  if (HasFinalAverage(entry)) {
    result.final_average = entry.final_average;
    result.to_date = entry.to_date;
    result.letter = entry.letter;
  }
  return result;
}

std::vector<StudentResult> StudentResults(const ClassListing& listing) {
  std::vector<StudentResult> results;
  results.reserve(listing.entries.size());
  for (const RosterEntry& entry : listing.entries) {
    results.push_back(StudentResultOf(entry));
  }
  return results;
}

}  // namespace mb
