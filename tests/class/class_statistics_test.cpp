/*
 * Feeds hand-built student results to ComputeClassStatistics and compares the counts, averages,
 * letters and histogram it returns with figures worked out beforehand. Graded and WithStatus build
 * the input, so a test sets just the fields it is about and no record is read from disk. Two
 * further tests call the bin functions and PeriodGroupLabel directly. No state passes from one
 * test to another.
 */
#include "class/class_statistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace mb {
namespace {

StudentResult Graded(int16_t average, const char* letter) {
  StudentResult student;
  student.status = ResultStatus::kGraded;
  student.final_average = average;
  student.letter = letter;
  return student;
}

StudentResult WithStatus(ResultStatus status, int16_t average = 0) {
  StudentResult student;
  student.status = status;
  student.final_average = average;
  return student;
}

TEST(ClassStatisticsTest, SummarisesEveryStudentWithAnAverage) {
  // Worked by hand: 70, 85, 90, 100 and the 99 of a student whose cut-offs give no letter ->
  // sum 444, mean 88.8, median 90; squared deviations 353.44 + 14.44 + 1.44 + 104.04 + 125.44
  // = 598.8, over 5 -> 119.76. The students without an average carry numbers that must not
  // count (a rejected 5).
  StudentResult no_cutoffs = WithStatus(ResultStatus::kCutoffsUnusable, 99);
  no_cutoffs.to_date = 99;
  StudentResult mid_term = Graded(70, "C ");
  mid_term.to_date = 91;  // a period without marks counts as 0 only in the final
  const std::vector<StudentResult> students = {
      Graded(90, "A-"),  WithStatus(ResultStatus::kWeightsRejected, 5),
      mid_term,          WithStatus(ResultStatus::kUnreadable),
      Graded(100, "A "), WithStatus(ResultStatus::kNoScores),
      Graded(85, "B "),  no_cutoffs,
  };
  // The eight split into 4 graded, 1 with an average but no usable cut-offs, and 3 without an
  // average. So with_average is 4 + 1, NotGraded is 8 - 5, and the student without cut-offs is in
  // neither graded nor NotGraded.
  const ClassStatistics stats = ComputeClassStatistics(students);
  EXPECT_EQ(stats.students, 8);
  EXPECT_EQ(stats.with_average, 5);
  EXPECT_EQ(stats.graded, 4);
  EXPECT_EQ(NotGraded(stats), 3);
  EXPECT_EQ(NotGradedReasons(stats), "1 weights rejected, 1 no scores, 1 unreadable");
  EXPECT_EQ(stats.weights_rejected, 1);
  EXPECT_EQ(stats.unreadable, 1);
  EXPECT_EQ(stats.no_scores, 1);
  EXPECT_EQ(stats.cutoffs_unusable, 1);
  EXPECT_DOUBLE_EQ(*stats.mean, 88.8);
  EXPECT_DOUBLE_EQ(*stats.median, 90);
  EXPECT_EQ(*stats.minimum, 70);
  EXPECT_EQ(*stats.maximum, 100);
  // Population, not sample.
  EXPECT_NEAR(*stats.standard_deviation, 10.94349, 1e-5);
  EXPECT_EQ(stats.no_letter, 1);
  // Only those with a standing to date: 91 and 99.
  EXPECT_EQ(stats.to_date.students, 2);
  // (91 + 99) / 2. Taking the mid-term student's final 70 instead would give 84.5.
  EXPECT_DOUBLE_EQ(*stats.to_date.mean, 95);
  EXPECT_EQ(*stats.to_date.minimum, 91);
}

// 60, 95, 80 is not sorted, so taking the middle element as it stands would give 95 instead of the
// median 80. With two students the median is the mean of both, (-3 + 105) / 2 = 51, and each lies
// 54 from it. A single student must give a deviation of 0, where the sample formula would divide
// by zero.
TEST(ClassStatisticsTest, OddCountsAndSingleStudents) {
  struct Case {
    std::vector<int16_t> averages;
    double mean;
    double median;
    double deviation;
  };
  // 60, 95, 80: mean 235 / 3; deviations -18.33, 16.67, 1.67 -> 616.67 / 3 = 205.56.
  const Case cases[] = {
      {{60, 95, 80}, 235.0 / 3, 80, 14.33721},
      {{42}, 42, 42, 0},
      {{-3, 105}, 51, 51, 54},
  };
  for (const Case& c : cases) {
    std::vector<StudentResult> students;
    for (const int16_t a : c.averages) {
      students.push_back(Graded(a, "B "));
    }
    const ClassStatistics stats = ComputeClassStatistics(students);
    EXPECT_NEAR(*stats.mean, c.mean, 1e-9) << c.averages.size() << " students";
    EXPECT_DOUBLE_EQ(*stats.median, c.median) << c.averages.size() << " students";
    EXPECT_NEAR(*stats.standard_deviation, c.deviation, 1e-5) << c.averages.size() << " students";
  }
}

TEST(ClassStatisticsTest, AClassWithNobodyGradedHasNoFigures) {
  // The first element names its type, from which the compiler deduces the list's; the inner braces
  // then make a vector of one student.
  for (const std::vector<StudentResult>& students :
       {std::vector<StudentResult>{}, {WithStatus(ResultStatus::kNoScores)}}) {
    const ClassStatistics stats = ComputeClassStatistics(students);
    EXPECT_EQ(stats.graded, 0);
    // Absent rather than 0, since 0 is an average a student can really have.
    EXPECT_FALSE(stats.mean);
    EXPECT_FALSE(stats.median);
    EXPECT_FALSE(stats.minimum);
    EXPECT_FALSE(stats.maximum);
    EXPECT_FALSE(stats.standard_deviation);
    EXPECT_FALSE(stats.period_averages[0].mean);
  }
}

// Period 1 gives (80 + 75) / 2 = 77.5 and period 3 gives (60 + 88) / 2 = 74. The unweighted and
// the rejected student are left out, which is why each period counts 2 students; the rejected
// zeros would pull period 1 down to about 51.7.
TEST(ClassStatisticsTest, PeriodAveragesCountEachPooledPeriod) {
  StudentResult four = Graded(75, "C ");
  four.layout = WeightLayout::kFourPeriods;
  four.period_averages = {80, 70, 60, 90};
  StudentResult pooled = Graded(83, "B ");
  pooled.layout = WeightLayout::kPooled12;
  // Periods 1 and 2 both hold the pool's 75, which counts once in each of them.
  pooled.period_averages = {75, 75, 88, 92};
  StudentResult plain = Graded(50, "F ");
  plain.layout = WeightLayout::kUnweighted;
  StudentResult rejected = WithStatus(ResultStatus::kWeightsRejected);
  rejected.period_averages = {0, 0, 0, 0};
  const ClassStatistics stats = ComputeClassStatistics({four, pooled, plain, rejected});
  const double want[] = {77.5, 72.5, 74, 91};
  for (size_t p = 0; p < 4; ++p) {
    EXPECT_DOUBLE_EQ(*stats.period_averages[p].mean, want[p]) << "period " << p + 1;
    EXPECT_EQ(stats.period_averages[p].students, 2) << "period " << p + 1;
  }
}

TEST(ClassStatisticsTest, LettersCountInCutoffOrder) {
  const std::vector<StudentResult> students = {
      Graded(95, "A "),
      Graded(91, "A "),
      Graded(89, "A-"),
      Graded(86, "B+"),
      Graded(84, "B"),  // without the form's trailing blank, still B
      Graded(40, "F "),
      Graded(30, ""),                                  // below every cut-off
      WithStatus(ResultStatus::kCutoffsUnusable, 99),  // its letter would mean nothing
  };
  const ClassStatistics stats = ComputeClassStatistics(students);
  // One counter per cut-off, A first and F last. They add up to 6, which with the 2 students
  // without a letter makes the 8 of the class.
  const std::array<int, 12> want = {2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(stats.letter_counts, want);
  EXPECT_EQ(stats.no_letter, 2);  // below every cut-off, and without usable cut-offs
}

// The bin is the average divided by 5, except that 100 would give 20 and joins bin 19. Negative
// numbers must be turned away before dividing: -1 / 5 is 0 in C++ and would land in the bottom
// bin.
TEST(HistogramTest, BinsOfFivePointsWithAClosedTopBin) {
  struct Case {
    int average;
    std::optional<int> bin;
  };
  const Case cases[] = {{0, 0},
                        {4, 0},
                        {5, 1},
                        {9, 1},
                        {50, 10},
                        {94, 18},
                        {95, 19},
                        {99, 19},
                        {100, 19},
                        {-1, std::nullopt},
                        {101, std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(HistogramBin(c.average), c.bin) << "average " << c.average;
  }
  EXPECT_EQ(BinLow(0), 0);
  EXPECT_EQ(BinHigh(0), 4);
  EXPECT_EQ(BinLow(19), 95);
  EXPECT_EQ(BinHigh(19), 100);
}

TEST(HistogramTest, AveragesOutsideZeroToHundredAreCountedApart) {
  // 100 and 97 share the top bin and 3 goes to the bottom one; -4 and 105 are in no bin.
  const ClassStatistics stats = ComputeClassStatistics(
      {Graded(-4, "F "), Graded(100, "A "), Graded(105, "A "), Graded(97, "A "), Graded(3, "F ")});
  EXPECT_EQ(stats.histogram.below_zero, 1);
  EXPECT_EQ(stats.histogram.above_hundred, 1);
  EXPECT_EQ(stats.histogram.bins[19], 2);
  EXPECT_EQ(stats.histogram.bins[0], 1);
}

// Periods pooled together share one label, the span of the pool. The custom layout is labelled as
// if it pooled periods 1 to 3.
TEST(StudentResultTest, PoolsFollowTheLayout) {
  struct Case {
    WeightLayout layout;
    std::array<const char*, 4> labels;
  };
  const Case cases[] = {
      {WeightLayout::kFourPeriods, {"1", "2", "3", "4"}},
      {WeightLayout::kPooled12, {"1-2", "1-2", "3", "4"}},
      {WeightLayout::kPooled123, {"1-3", "1-3", "1-3", "4"}},
      {WeightLayout::kCustom, {"1-3", "1-3", "1-3", "4"}},
  };
  for (const Case& c : cases) {
    for (int p = 1; p <= 4; ++p) {
      EXPECT_EQ(PeriodGroupLabel(c.layout, p), c.labels[static_cast<size_t>(p - 1)])
          << "layout " << static_cast<int>(c.layout) << " period " << p;
    }
  }
}

}  // namespace
}  // namespace mb
