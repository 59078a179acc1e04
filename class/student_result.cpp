#include "class/student_result.h"

namespace mb {

int PoolStart(PeriodLayout layout, int period) {
  switch (layout) {
    case PeriodLayout::kPooled12:
      return period <= 2 ? 1 : period;
    case PeriodLayout::kPooled123:
    case PeriodLayout::kCustom:
      return period <= 3 ? 1 : period;
    case PeriodLayout::kUnweighted:
    case PeriodLayout::kFourPeriods:
      return period;
  }
  return period;
}

std::string PeriodGroupLabel(PeriodLayout layout, int period) {
  const int first = PoolStart(layout, period);
  int last = period;
  if (layout == PeriodLayout::kPooled12 && period <= 2) {
    last = 2;
  } else if ((layout == PeriodLayout::kPooled123 || layout == PeriodLayout::kCustom) &&
             period <= 3) {
    last = 3;
  }
  if (first == last) {
    return std::to_string(first);
  }
  return std::to_string(first) + "-" + std::to_string(last);
}

std::string_view LayoutDescription(PeriodLayout layout) {
  switch (layout) {
    case PeriodLayout::kCustom:
      return "Custom: periods 1 to 3 pooled, period 4 counted by its two score rows";
    case PeriodLayout::kPooled12:
      return "Periods 1 and 2 pooled, periods 3 and 4 on their own";
    case PeriodLayout::kPooled123:
      return "Periods 1 to 3 pooled, period 4 on its own";
    case PeriodLayout::kUnweighted:
      return "No weights: the plain average of every score";
    case PeriodLayout::kFourPeriods:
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

std::string_view TrimmedLetter(std::string_view letter) {
  while (!letter.empty() && letter.back() == ' ') {
    letter.remove_suffix(1);
  }
  return letter;
}

std::optional<int> LetterIndex(std::string_view letter) {
  const std::string_view wanted = TrimmedLetter(letter);
  for (size_t i = 0; i < kLetterGrades.size(); ++i) {
    if (TrimmedLetter(kLetterGrades[i]) == wanted && !wanted.empty()) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

}  // namespace mb
