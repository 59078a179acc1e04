#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "class/class_settings.h"
#include "class/class_statistics.h"
#include "class/student_result.h"
#include "platform/system/files.h"

namespace mb {

// What the printable class report shows: the class, the day, and its students in list order.
struct ClassReportInput {
  std::string class_name;  // the class folder's name, UTF-8 as the file system spells it
  std::string date;        // the day printed in the header, as the caller words it
  std::string order;       // the list order in force ("by name"), empty to leave it unsaid
  ClassSettings settings;  // subject, set, teacher, term: the head of the page
  std::vector<StudentResult> students;
};

// The head of a printed page for a class: "Subject Set" when the settings name them, else
// `fallback`, escaped.
std::string ClassTitleHtml(const ClassSettings& settings, std::string_view fallback);

// The class's settings as one line of "Label: value" pairs joined by middle dots, escaped; empty
// when none is set.
std::string ClassSettingsHtml(const ClassSettings& settings);

// A record name that a line may break only after an underscore.
std::string RecordNameHtml(std::string_view record_name);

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

// The standing-to-date cell's text: the number when the student has one, "-" otherwise.
std::string ToDateText(const StudentResult& student);

// The letter cell's text: the letter, "no letter" for an average that gets none (below every
// cut-off, or cut-offs that cannot give one), "-" without an average.
std::string LetterText(const StudentResult& student);

// How the final average and the standing to date are reckoned, in one line each for a page.
inline constexpr const char* kFinalReckoning =
    "Final: every period the weights name counts; a period without marks counts as 0.";
inline constexpr const char* kToDateReckoning =
    "To date: only the periods that hold marks count, their weights scaled to total 100.";

// A period's average on a page: the number, or "no marks" for a period (or pool, or row) that
// holds no score, with "(0 in the final)" where the final average counts it so.
std::string PeriodAverageText(const std::optional<int16_t>& average, bool counted_as_zero);

// The periods bit of period `period` (1 to 4) in StudentResult::counted_as_zero.
inline bool CountedAsZero(const StudentResult& student, int period) {
  return (student.counted_as_zero & (1U << static_cast<unsigned>(period - 1))) != 0;
}

}  // namespace mb
