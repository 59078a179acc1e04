#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "class/class_statistics.h"
#include "class/student_result.h"
#include "platform/system/files.h"

namespace mb {

// What the printable class report shows: the class, the day, and its students in list order.
struct ClassReportInput {
  std::string class_name;  // the class folder's name, UTF-8 as the file system spells it
  std::string date;        // the day printed in the header, as the caller words it
  std::string order;       // the list order in force ("by name"), empty to leave it unsaid
  std::vector<StudentResult> students;
};

// The class report as one self-contained HTML file: header, statistics, the letter chart and
// the histogram, and the class table in the given order. No script, no link, nothing fetched.
std::string FormatClassReport(const ClassReportInput& input);

// The student of a given place in list order, for a report made from a class held otherwise.
using StudentAt = std::function<const StudentResult&(size_t place)>;

// FormatClassReport in pieces of some 64 KiB into `put`, for `count` students given by
// `student_at` (`head.students` is not read) whose numbers are `stats`.
void MakeClassReport(const ClassReportInput& head, const ClassStatistics& stats, size_t count,
                     const StudentAt& student_at, const PieceSink& put);

// The cells of the four period columns for one student: a pooled average spans its periods.
void AppendPeriodCells(const StudentResult& student, std::string& out);

// The final-average cell's text: the number when it means something, "-" otherwise.
std::string FinalAverageText(const StudentResult& student);

// The letter cell's text: the letter when graded, "none" below every cut-off, "-" otherwise.
std::string LetterText(const StudentResult& student);

}  // namespace mb
