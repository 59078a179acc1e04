#pragma once

#include <string>
#include <vector>

#include "class/student_result.h"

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

// The cells of the four period columns for one student: a pooled average spans its periods.
void AppendPeriodCells(const StudentResult& student, std::string& out);

// The final-average cell's text: the number when it means something, "-" otherwise.
std::string FinalAverageText(const StudentResult& student);

// The letter cell's text: the letter when graded, "none" below every cut-off, "-" otherwise.
std::string LetterText(const StudentResult& student);

}  // namespace mb
