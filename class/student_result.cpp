/*
 * Answers small questions about a student's result: which periods share an average, how a layout,
 * status or letter is worded, and where a letter stands in the grade table. The functions work
 * from their arguments and keep no state. PeriodGroupLabel takes the start of a pool from
 * PoolStart but works out its end itself, so the two must agree on what each layout pools.
 */
#include "class/student_result.h"

namespace mb {

int PoolStart(WeightLayout layout, int period) {
  switch (layout) {
    case WeightLayout::kPooled12:
      return period <= 2 ? 1 : period;
    case WeightLayout::kPooled123:
    case WeightLayout::kCustom:
      return period <= 3 ? 1 : period;
    case WeightLayout::kUnweighted:
    case WeightLayout::kFourPeriods:
      return period;
  }
  return period;
}

// Under kPooled12, period 2 gives first 1 and last 2, so "1-2"; period 3 gives 3 and 3, so just
// "3".
std::string PeriodGroupLabel(WeightLayout layout, int period) {
  const int first = PoolStart(layout, period);
  int last = period;
  if (layout == WeightLayout::kPooled12 && period <= 2) {
    last = 2;
  } else if ((layout == WeightLayout::kPooled123 || layout == WeightLayout::kCustom) &&
             period <= 3) {
    last = 3;
  }
  if (first == last) {
    return std::to_string(first);
  }
  return std::to_string(first) + "-" + std::to_string(last);
}

std::string_view LayoutDescription(WeightLayout layout) {
  switch (layout) {
    case WeightLayout::kCustom:
      return "Custom: periods 1 to 3 pooled, period 4 counted by its two score rows";
    case WeightLayout::kPooled12:
      return "Periods 1 and 2 pooled, periods 3 and 4 on their own";
    case WeightLayout::kPooled123:
      return "Periods 1 to 3 pooled, period 4 on its own";
    case WeightLayout::kUnweighted:
      return "No weights: the plain average of every score";
    case WeightLayout::kFourPeriods:
      return "Four periods, each with its own weight";
  }
  return "";
}

std::string_view StatusText(ResultStatus status) {
  switch (status) {
    case ResultStatus::kGraded:
      return "graded";
    case ResultStatus::kWeightsRejected:
      return "weights rejected";
    case ResultStatus::kNoScores:
      return "no scores";
    case ResultStatus::kUnreadable:
      return "unreadable";
    case ResultStatus::kCutoffsUnusable:
      return "cut-offs unusable";
  }
  return "";
}

bool HasFinalAverage(const StudentResult& student) {
  return student.status == ResultStatus::kGraded ||
         student.status == ResultStatus::kCutoffsUnusable;
}

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view TrimmedLetter(std::string_view letter) {
  while (!letter.empty() && letter.back() == ' ') {
    letter.remove_suffix(1);
  }
  return letter;
}

std::optional<int> LetterIndex(std::string_view letter) {
  const std::string_view wanted = TrimmedLetter(letter);
  for (size_t i = 0; i < kLetterGrades.size(); ++i) {
    // Both sides are trimmed, so "A" finds "A ". A blank or empty letter is refused here and gives
    // nullopt.
    if (TrimmedLetter(kLetterGrades[i]) == wanted && !wanted.empty()) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

}  // namespace mb
