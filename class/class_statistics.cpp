/*
 * Gathers the results of a class into counts, a histogram and summary figures. TallyStudent adds
 * one student at a time, and FinishStatistics then works out the figures; ComputeClassStatistics
 * does both for a whole list. The averages themselves are kept until the end because the median
 * needs them all in order.
 */
#include "class/class_statistics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mb {
namespace {

void CountStatus(ResultStatus status, ClassStatistics& stats) {
  switch (status) {
    case ResultStatus::kGraded:
      ++stats.graded;
      break;
    case ResultStatus::kWeightsRejected:
      ++stats.weights_rejected;
      break;
    case ResultStatus::kNoScores:
      ++stats.no_scores;
      break;
    case ResultStatus::kUnreadable:
      ++stats.unreadable;
      break;
    case ResultStatus::kCutoffsUnusable:
      ++stats.cutoffs_unusable;
      break;
  }
}

// HistogramBin gives nothing on either side of its range, so the sign tells which: -3 goes to
// below_zero, 104 to above_hundred.
void AddToHistogram(int average, Histogram& histogram) {
  if (const std::optional<int> bin = HistogramBin(average)) {
    ++histogram.bins[static_cast<size_t>(*bin)];
  } else if (average < 0) {
    ++histogram.below_zero;
  } else {
    ++histogram.above_hundred;
  }
}

// Mean, median, extremes and spread of the averages.
AverageFigures Summarise(std::vector<int16_t>& averages) {
  AverageFigures stats;
  stats.students = static_cast<int>(averages.size());
  if (averages.empty()) {
    return stats;
  }
  // Sorts the caller's vector in place; the median and the extremes are then read by position.
  std::sort(averages.begin(), averages.end());
  const size_t n = averages.size();
  double sum = 0;
  for (const int16_t a : averages) {
    sum += a;
  }
  const double mean = sum / static_cast<double>(n);
  double squares = 0;
  for (const int16_t a : averages) {
    squares += (a - mean) * (a - mean);
  }
  stats.mean = mean;
  // Divides by n, not n - 1, as the class is the whole population: 70 and 80 give 5.
  stats.standard_deviation = std::sqrt(squares / static_cast<double>(n));
  // The middle value when n is odd, the upper of the two middle ones when even: for 60, 70, 80, 90
  // it is 80, and the median is (70 + 80) / 2 = 75.
  const double upper = averages[n / 2];
  stats.median = n % 2 == 1 ? upper : (averages[n / 2 - 1] + upper) / 2.0;
  stats.minimum = averages.front();
  stats.maximum = averages.back();
  return stats;
}

}  // namespace

std::optional<int> HistogramBin(int average) {
  if (average < 0 || average > 100) {
    return std::nullopt;
  }
  // The top bin also takes what would divide past it: with ten bins of width ten, 100 / 10 is 10
  // and becomes 9. BinHigh ends that bin at 100 to match.
  return std::min(average / kHistogramBinWidth, kHistogramBins - 1);
}

int BinLow(int bin) {
  return bin * kHistogramBinWidth;
}

int BinHigh(int bin) {
  return bin == kHistogramBins - 1 ? 100 : BinLow(bin) + kHistogramBinWidth - 1;
}

// Reasons with a count of zero are left out: counts of 2, 0 and 1 give "2 weights rejected, 1
// unreadable", and all zeros give an empty string.
std::string NotGradedReasons(const ClassStatistics& stats) {
  const std::pair<const char*, int> reasons[] = {{"weights rejected", stats.weights_rejected},
                                                 {"no scores", stats.no_scores},
                                                 {"unreadable", stats.unreadable}};
  std::string list;
  for (const auto& [reason, count] : reasons) {
    if (count > 0) {
      list += list.empty() ? "" : ", ";
      list += std::to_string(count) + " " + reason;
    }
  }
  return list;
}

ClassStatistics ComputeClassStatistics(const std::vector<StudentResult>& students) {
  StatisticsTally tally;
  tally.averages.reserve(students.size());
  for (const StudentResult& student : students) {
    TallyStudent(student, tally);
  }
  return FinishStatistics(tally);
}

void TallyStudent(const StudentResult& student, StatisticsTally& tally) {
  ClassStatistics& stats = tally.stats;
  ++stats.students;
  CountStatus(student.status, stats);
  // Past this point only students with a final average count, so the to-date and period figures
  // leave out the others too.
  if (!HasFinalAverage(student)) {
    return;
  }
  ++stats.with_average;
  tally.averages.push_back(student.final_average);
  if (student.to_date) {
    tally.to_date.push_back(*student.to_date);
  }
  AddToHistogram(student.final_average, stats.histogram);
  if (const std::optional<int> index = LetterIndex(student.letter)) {
    ++stats.letter_counts[static_cast<size_t>(*index)];
  } else {
    ++stats.no_letter;
  }
  for (size_t p = 0; p < 4; ++p) {
    // A missing period average is skipped, not taken as zero, so each period keeps its own number
    // of students to divide by.
    if (student.period_averages[p]) {
      tally.period_sums[p] += *student.period_averages[p];
      ++stats.period_averages[p].students;
    }
  }
}

ClassStatistics FinishStatistics(StatisticsTally& tally) {
  // The figures go into a copy, so the tally keeps its plain counts and sums and can take more
  // students before being finished again.
  ClassStatistics stats = tally.stats;
  const AverageFigures finals = Summarise(tally.averages);
  stats.mean = finals.mean;
  stats.median = finals.median;
  stats.minimum = finals.minimum;
  stats.maximum = finals.maximum;
  stats.standard_deviation = finals.standard_deviation;
  stats.to_date = Summarise(tally.to_date);
  for (size_t p = 0; p < 4; ++p) {
    // A period nobody has an average for keeps its initial mean, which avoids a division by zero.
    if (stats.period_averages[p].students > 0) {
      stats.period_averages[p].mean = tally.period_sums[p] / stats.period_averages[p].students;
    }
  }
  return stats;
}

}  // namespace mb
