#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "class/class_statistics.h"

namespace mb {

// One bar of a chart, in the SVG's own units (y grows downwards), with what it is labelled.
struct ChartBar {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::string label;  // under the bar (a letter, a bin)
  int count = 0;      // written above the bar
  int bin_low = -1;   // a histogram bin's first point; -1 for any other bar
};

// The bars of the letter chart: one per letter in cut-off order, then "no letter" when some
// student with an average has none (below every cut-off, or cut-offs that give none); heights in
// proportion to the counts.
std::vector<ChartBar> LetterBars(const ClassStatistics& stats);

// The bars of the histogram: "<0" when used, the twenty bins in order, ">100" when used.
std::vector<ChartBar> HistogramBars(const Histogram& histogram);

// The letter distribution as an inline SVG bar chart, each bar labelled with its count.
std::string LetterChartSvg(const ClassStatistics& stats);

// The histogram of final averages as an inline SVG, with both axes labelled.
std::string HistogramSvg(const Histogram& histogram);

// One student's averages beside the class's, period by period and for the final average.
struct PeriodComparison {
  std::array<std::optional<double>, 4> student{};
  std::array<std::optional<double>, 4> whole_class{};
  std::optional<double> student_final;
  std::optional<double> class_final;
};

// The small chart of a report card: two horizontal bars per period (student dark, class light).
std::string PeriodChartSvg(const PeriodComparison& comparison);

}  // namespace mb
