#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "class/student_result.h"

namespace mb {

// Bins of the final-average histogram: twenty of 5 points, [0,5) ... [90,95) and the closed
// [95,100], so a perfect 100 shares the top bin; averages outside 0 to 100 (a negative score from
// a file, an adjustment past 100) are counted apart, never folded into an end bin.
inline constexpr int kHistogramBinWidth = 5;
inline constexpr int kHistogramBins = 20;

// Final averages counted per bin.
struct Histogram {
  std::array<int, kHistogramBins> bins{};
  int below_zero = 0;
  int above_hundred = 0;
};

// The bin (0 to 19) of an average from 0 to 100; none outside that range.
std::optional<int> HistogramBin(int average);

// The lowest average of a bin, and the highest it holds (4, 9, ... 100).
int BinLow(int bin);
int BinHigh(int bin);

// One period's class average: over the graded students whose layout gives that period an average.
struct PeriodClassAverage {
  std::optional<double> mean;
  int students = 0;
};

// The figures of one set of averages.
struct AverageFigures {
  int students = 0;
  std::optional<double> mean;
  std::optional<double> median;  // the mean of the middle two for an even count
  std::optional<int16_t> minimum;
  std::optional<int16_t> maximum;
  // The population standard deviation: a class is the whole group, not a sample of one.
  std::optional<double> standard_deviation;
};

// The numbers of one class, computed once for the statistics screen and the reports. Every
// figure of the final averages is over the students who have one, whether or not their
// cut-offs can give a letter.
struct ClassStatistics {
  int students = 0;
  int with_average = 0;  // graded, or with an average but unusable cut-offs
  int graded = 0;        // with an average and usable cut-offs
  int weights_rejected = 0;
  int no_scores = 0;
  int unreadable = 0;
  int cutoffs_unusable = 0;
  std::optional<double> mean;
  std::optional<double> median;  // the mean of the middle two for an even count
  std::optional<int16_t> minimum;
  std::optional<int16_t> maximum;
  // The population standard deviation: a class is the whole group, not a sample of one.
  std::optional<double> standard_deviation;
  std::array<PeriodClassAverage, 4> period_averages{};
  std::array<int, 12> letter_counts{};  // in the order of kLetterGrades
  // With an average but no letter: below every cut-off, or cut-offs that cannot give one.
  int no_letter = 0;
  Histogram histogram;
  AverageFigures to_date;  // the standings to date, of those who have one
};

// The label a report puts beside the standard deviation, naming which one it is.
inline constexpr const char* kStandardDeviationLabel = "Standard deviation (population)";

// The class's numbers from its students, in any order.
ClassStatistics ComputeClassStatistics(const std::vector<StudentResult>& students);

// The class's numbers taken one student at a time, for a class not held as StudentResults.
struct StatisticsTally {
  ClassStatistics stats;
  std::vector<int16_t> averages;  // of those with a final average, for the median
  std::vector<int16_t> to_date;
  std::array<double, 4> period_sums{};
};
void TallyStudent(const StudentResult& student, StatisticsTally& tally);
ClassStatistics FinishStatistics(StatisticsTally& tally);

// Why the students without a final average have none, counted by reason ("1 weights rejected,
// 2 no scores"), or empty when every student has one.
std::string NotGradedReasons(const ClassStatistics& stats);

// The number of students without a final average, for any reason.
inline int NotGraded(const ClassStatistics& stats) {
  return stats.students - stats.with_average;
}

}  // namespace mb
