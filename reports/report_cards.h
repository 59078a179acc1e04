#pragma once

#include <array>
#include <string>
#include <vector>

#include "class/class_settings.h"
#include "class/class_statistics.h"
#include "class/student_result.h"

namespace mb {

// One student's card: the results and a copy of the record's 102 values.
struct ReportCardStudent {
  StudentResult result;
  // The record's values by field number (CP437 bytes), [0] unused, as a loaded record holds them;
  // all empty when the record could not be read.
  std::array<std::string, 103> values;
  std::string comment;  // the teacher's comment for the card (UTF-8), empty for none
};

// What the report cards show: the class, the day, the whole class's numbers (for the
// comparison, even when only some students get a card) and the students to print.
struct ReportCardsInput {
  std::string class_name;  // UTF-8, as the file system spells it
  std::string date;
  ClassSettings settings;  // subject, set, teacher, term: the head of each card
  ClassStatistics class_statistics;
  std::vector<ReportCardStudent> students;
};

// One printed page per student, in the given order; an unreadable record gets a page saying so.
// The head names the class by its settings, never the record name.
std::string FormatReportCards(const ReportCardsInput& input);

}  // namespace mb
