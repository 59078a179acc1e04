/*
 * Adds the adjustment to a final average and turns the result into a letter by comparing it with
 * the cut-offs. One set of functions parses the record's texts as it goes, the other reads numbers
 * already parsed; in both, a letter covers the band from its own cut-off up to, but not including,
 * the one before.
 */
#include "grading/letter_rules.h"

#include "grading/field_number.h"
#include "grading/field_numbers.h"

namespace mb {
namespace {

double Cutoff(const GradeRecord& record, int k) {
  return FieldNumber(record.value[FieldIndex(field::kFirstCutoff + k - 1)]);
}

}  // namespace

int16_t AdjustedAverage(int16_t final_average, const GradeRecord& record) {
  return RoundToInt16(final_average + FieldNumber(record.value[field::kAdjustment]));
}

bool LetterQualifies(int k, double adjusted, const GradeRecord& record) {
  if (adjusted < Cutoff(record, k)) {
    return false;
  }
  return k == 1 || adjusted < Cutoff(record, k - 1);
}

int16_t AdjustedAverage(int16_t final_average, const RecordNumbers& numbers) {
  return RoundToInt16(final_average + numbers.number[field::kAdjustment]);
}

int LetterGradeIndex(int16_t adjusted_average, const RecordNumbers& numbers) {
  // The last test that holds decides, as the form shows the last letter written.
  const auto cutoff = [&numbers](int k) {
    return numbers.number[FieldIndex(field::kFirstCutoff + k - 1)];
  };
  const double adjusted = adjusted_average;
  // Counting down and returning at the first match picks the same test as LetterGrade, which
  // counts up and lets later matches overwrite. With cut-offs starting 90, 80, 70, an 85 fails k =
  // 3 because it is not below 80, then k = 2 returns index 1.
  for (int k = field::kCutoffCount; k >= 1; --k) {
    if (adjusted >= cutoff(k) && (k == 1 || adjusted < cutoff(k - 1))) {
      return k - 1;
    }
  }
  return -1;
}

std::string LetterGrade(int16_t adjusted_average, const GradeRecord& record) {
  std::string letter;
  for (int k = 1; k <= field::kCutoffCount; ++k) {
    if (LetterQualifies(k, adjusted_average, record)) {
      letter = kLetterGrades[FieldIndex(k - 1)];
    }
  }
  return letter;
}

}  // namespace mb
