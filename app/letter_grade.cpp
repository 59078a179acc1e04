#include "app/letter_grade.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "app/field_number.h"
#include "app/grades.h"
#include "platform/console.h"

namespace mb {
namespace {

constexpr int kAdjustmentField = 90;
constexpr int kFirstCutoffField = 91;
constexpr int kGradeRow = 3;
constexpr int kAverageCol = 67;
constexpr int kLetterCol = 52;

constexpr std::array<const char*, 12> kLetters = {"A ", "A-", "B+", "B ", "B-", "C+",
                                                  "C ", "C-", "D+", "D ", "D-", "F "};

double Cutoff(const GradeRecord& record, int k) {
  return FieldNumber(record.value[kFirstCutoffField + k - 1]);
}

// Test k of the twelve: each stands alone, so cut-offs out of order can let several hold.
bool LetterQualifies(int k, double adjusted, const GradeRecord& record) {
  if (adjusted < Cutoff(record, k)) {
    return false;
  }
  return k == 1 || adjusted < Cutoff(record, k - 1);
}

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

int16_t AdjustedAverage(int16_t final_average, const GradeRecord& record) {
  return RoundToInt16(final_average + FieldNumber(record.value[kAdjustmentField]));
}

std::string LetterGrade(int16_t adjusted_average, const GradeRecord& record) {
  std::string letter;
  for (int k = 1; k <= 12; ++k) {
    if (LetterQualifies(k, adjusted_average, record)) {
      letter = kLetters[k - 1];
    }
  }
  return letter;
}

void ShowFinalGrade(int16_t final_average, const GradeRecord& record) {
  const double sum = final_average + FieldNumber(record.value[kAdjustmentField]);
  WriteTextAt(kGradeRow, kAverageCol, FormatAdjustedSum(sum));
  const int16_t adjusted = AdjustedAverage(final_average, record);
  for (int k = 1; k <= 12; ++k) {
    if (LetterQualifies(k, adjusted, record)) {
      WriteTextAt(kGradeRow, kLetterCol, kLetters[k - 1]);
    }
  }
}

}  // namespace mb
