#include "app/letter_grade.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "grading/field_number.h"
#include "grading/field_numbers.h"
#include "grading/grade_rules.h"
#include "platform/pc/console.h"

namespace mb {
namespace {

constexpr int kGradeRow = 3;
constexpr int kAverageCol = 67;
constexpr int kLetterCol = 52;

// F plus the adjustment as the form shows it; a fraction (only from a file written elsewhere) in
// the shortest decimal form that reads back as the same value.
std::string FormatAdjustedSum(double sum) {
  if (sum == std::trunc(sum) && std::fabs(sum) < 1e18) {
    return FormatResultNumber(static_cast<long long>(sum));
  }
  // Fixed notation of a double never needs more than about 330 characters.
  std::array<char, 512> digits{};
  const auto [end, ec] =
      std::to_chars(digits.data(), digits.data() + digits.size(), sum, std::chars_format::fixed);
  std::string text(digits.data(), ec == std::errc{} ? end : digits.data());
  if (!text.empty() && text.front() == '-') {
    return text + " ";
  }
  return " " + text + " ";
}

}  // namespace

void ShowFinalGrade(int16_t final_average, const GradeRecord& record) {
  const double sum = final_average + FieldNumber(record.value[field::kAdjustment]);
  WriteTextAt(kGradeRow, kAverageCol, FormatAdjustedSum(sum));
  const int16_t adjusted = AdjustedAverage(final_average, record);
  for (int k = 1; k <= field::kCutoffCount; ++k) {
    if (LetterQualifies(k, adjusted, record)) {
      WriteTextAt(kGradeRow, kLetterCol, kLetterGrades[FieldIndex(k - 1)]);
    }
  }
}

}  // namespace mb
