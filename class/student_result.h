#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "grading/letter_rules.h"
#include "grading/weight_layout.h"

namespace mb {

// Where a student stands for the class's numbers: graded, or the reason no grade can be shown.
enum class ResultStatus { kGraded, kWeightsRejected, kNoScores, kUnreadable, kCutoffsUnusable };

// One student as the class report sees them, filled from the grade code's results.
struct StudentResult {
  std::string record_name;   // as the file system spells it
  std::string student_name;  // field 1, CP437 bytes
  ResultStatus status = ResultStatus::kNoScores;
  std::string status_detail;  // why, when unreadable (the read error); otherwise empty
  WeightLayout layout = WeightLayout::kFourPeriods;
  // Per period, the average it counts with under the layout: a pooled average is repeated for
  // each period of its pool (Pooled12: P12 for periods 1 and 2; Pooled123 and Custom: P123 for
  // 1 to 3); none where the layout computes none (Unweighted, Custom's period 4).
  std::array<std::optional<int16_t>, 4> period_averages{};
  // Custom only: the averages of period 4's first and second score row.
  std::array<std::optional<int16_t>, 2> row_averages{};
  int16_t computed_average = 0;  // the final average before the adjustment of field 90
  int16_t final_average = 0;     // the adjusted final average, meaningful when graded
  std::string letter;            // as the form writes it ("A ", "B+"), empty when none holds
  // The adjusted standing to date, when there is one.
  std::optional<int16_t> to_date;
  // The periods the final average counts as 0 for want of a score (bits as in FinalPart).
  uint8_t counted_as_zero = 0;
};

// The periods an average of `period` (1 to 4) stands for under `layout`: "1", "1-2" or "1-3".
std::string PeriodGroupLabel(WeightLayout layout, int period);

// The first period of the pool `period` (1 to 4) belongs to; the period itself when not pooled.
int PoolStart(WeightLayout layout, int period);

// What the layout does with the weights, in a teacher's words.
std::string_view LayoutDescription(WeightLayout layout);

// The status as a report's status column words it ("graded", "weights rejected", ...).
std::string_view StatusText(ResultStatus status);

// Whether the student has a final average to show: graded, or graded with cut-offs that cannot
// give a letter.
bool HasFinalAverage(const StudentResult& student);

// The letter without the form's trailing blank ("A", "B+").
std::string_view TrimmedLetter(std::string_view letter);

// The index (0 to 11) of a letter in kLetterGrades, with or without its trailing blank.
std::optional<int> LetterIndex(std::string_view letter);

}  // namespace mb
