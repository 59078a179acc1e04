/*
 * Checks the charts in two steps: first the bar geometry that LetterBars and HistogramBars return,
 * then the SVG text built for whole charts. WithLetters supplies statistics with chosen letter
 * counts, while histograms and period comparisons are filled in by hand. Heights are compared as
 * ratios between bars, so the tests hold whatever size the drawing area has.
 */
#include "reports/svg_charts.h"

#include <gtest/gtest.h>

#include <string>

namespace mb {
namespace {

// The twelve counts run from A down to F, and `{}` gives twelve zeros. Students without a letter
// are counted apart in no_letter.
ClassStatistics WithLetters(std::array<int, 12> counts, int no_letter) {
  ClassStatistics stats;
  stats.letter_counts = counts;
  stats.no_letter = no_letter;
  return stats;
}

TEST(LetterBarsTest, OneBarPerLetterInOrderWithHeightsInProportion) {
  const std::vector<ChartBar> bars =
      LetterBars(WithLetters({4, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3}, 0));
  ASSERT_EQ(bars.size(), 12u);
  const char* labels[] = {"A", "A-", "B+", "B", "B-", "C+", "C", "C-", "D+", "D", "D-", "F"};
  for (size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(bars[i].label, labels[i]);
    if (i > 0) {
      // Strictly greater: letter bars need a gap between them, unlike the histogram's, which share
      // an edge.
      EXPECT_GT(bars[i].x, bars[i - 1].x + bars[i - 1].width) << "bars overlap at " << i;
    }
  }
  // Counts 4, 2 and 1 stand at indices 0, 1 and 3, so A is twice as high as A- and four times as
  // high as B. B+ has count 0 and keeps its place with no height.
  EXPECT_DOUBLE_EQ(bars[0].height, 2 * bars[1].height);
  EXPECT_DOUBLE_EQ(bars[0].height, 4 * bars[3].height);
  EXPECT_DOUBLE_EQ(bars[2].height, 0);
  // Every bar stands on the same axis.
  EXPECT_DOUBLE_EQ(bars[0].y + bars[0].height, bars[11].y + bars[11].height);
}

TEST(LetterBarsTest, StudentsBelowEveryCutoffGetTheirOwnBar) {
  // A class with every count at 0 still gets its twelve bars.
  EXPECT_EQ(LetterBars(WithLetters({}, 0)).size(), 12u);
  const std::vector<ChartBar> bars = LetterBars(WithLetters({}, 2));
  ASSERT_EQ(bars.size(), 13u);
  EXPECT_EQ(bars.back().label, "no letter");
  EXPECT_EQ(bars.back().count, 2);
  EXPECT_GT(bars.back().height, 0);
}

TEST(HistogramBarsTest, TwentyBinsAndOutOfRangeBarsOnlyWhenUsed) {
  Histogram histogram;
  histogram.bins[17] = 3;
  histogram.bins[19] = 1;
  std::vector<ChartBar> bars = HistogramBars(histogram);
  ASSERT_EQ(bars.size(), 20u);
  EXPECT_EQ(bars[0].label, "0-4");
  // Bins are five wide, so bin 17 starts at 17 * 5 = 85. The last one also takes 100 itself.
  EXPECT_EQ(bars[17].label, "85-89");
  EXPECT_EQ(bars[19].label, "95-100");
  EXPECT_DOUBLE_EQ(bars[17].height, 3 * bars[19].height);
  // Histogram bars touch.
  EXPECT_DOUBLE_EQ(bars[1].x, bars[0].x + bars[0].width);

  histogram.below_zero = 1;
  histogram.above_hundred = 2;
  bars = HistogramBars(histogram);
  ASSERT_EQ(bars.size(), 22u);
  EXPECT_EQ(bars.front().label, "<0");
  EXPECT_EQ(bars.back().label, ">100");
  EXPECT_EQ(bars.back().count, 2);
}

TEST(ChartSvgTest, ChartsAreLabelledAndEscaped) {
  const ClassStatistics stats = WithLetters({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, 0);
  const std::string letters = LetterChartSvg(stats);
  EXPECT_NE(letters.find(">Letter grade</text>"), std::string::npos);
  EXPECT_NE(letters.find(">Students</text>"), std::string::npos);
  EXPECT_NE(letters.find(">7</text>"), std::string::npos);
  Histogram histogram;
  histogram.below_zero = 1;
  const std::string bins = HistogramSvg(histogram);
  EXPECT_NE(bins.find(">&lt;0</text>"), std::string::npos);  // the "<0" bar, escaped
  // The ">" closes a tag, so some text is exactly "100". It is not the bar for averages above 100,
  // which has no count here.
  EXPECT_NE(bins.find(">100</text>"), std::string::npos);
  EXPECT_NE(bins.find("Final average"), std::string::npos);
  PeriodComparison comparison;
  comparison.student = {80, std::nullopt, 60, 90};
  comparison.whole_class = {70.25, 65, 62.5, 88};
  const std::string period = PeriodChartSvg(comparison);
  // 70.25 is exact in binary and so a true tie. It must round up to 70.3, where printf's "%.1f"
  // would by default give 70.2.
  EXPECT_NE(period.find(">70.3</text>"), std::string::npos);
  EXPECT_NE(period.find(">Period 4</text>"), std::string::npos);
  for (const std::string* svg : {&letters, &bins, &period}) {
    EXPECT_EQ(svg->rfind("<svg ", 0), 0u);
    EXPECT_EQ(svg->substr(svg->size() - 6), "</svg>");
  }
}

}  // namespace
}  // namespace mb
