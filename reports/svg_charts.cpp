/*
 * Draws the reports' charts as SVG text to be placed inline in a page. For the letter chart and
 * the histogram, counts become labelled pairs, LayOut turns those into bars with coordinates, and
 * the drawing functions write axis, bars and labels from them. Bars and count axis agree because
 * both take their scale from AxisTop of the same largest count. The period chart has its own
 * horizontal layout and shares only the small helpers that append SVG elements to a string.
 */
#include "reports/svg_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "reports/html_escape.h"

namespace mb {
namespace {

// Bar-chart frame shared by the letter chart and the histogram.
constexpr double kChartWidth = 640;
// The plot inside this frame is 576 units wide (52 to 628) and 166 high (34 to 200). The margins
// hold the chart title above, the tick numbers and axis title on the left, and the bar labels and
// second axis title below, so moving an edge means checking those texts too.
constexpr double kChartHeight = 250;
constexpr double kPlotLeft = 52;
constexpr double kPlotRight = 628;
constexpr double kPlotTop = 34;
constexpr double kPlotBottom = 200;

// Greys that a black-and-white printer keeps apart, each bar outlined in black.
constexpr const char* kBarFill = "#b8b8b8";
constexpr const char* kStudentFill = "#4a4a4a";
constexpr const char* kClassFill = "#d9d9d9";
// The family names stand in single quotes because OpenSvg puts this list inside a double-quoted
// attribute.
constexpr const char* kFontFamily =
    "system-ui, -apple-system, 'Segoe UI', Roboto, 'Helvetica Neue', Arial, sans-serif";

// Formats a coordinate or value with at most one decimal, dropping a trailing ".0" to keep the SVG
// short: 640 gives "640" and 28.8 stays "28.8".
std::string Num(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  std::string text = buffer;
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
    text.resize(text.size() - 2);
  }
  return text;
}

// A tick step that keeps the count axis to about five whole-number ticks.
int TickStep(int maximum) {
  // The division drops its remainder, so the first step with a quotient of 5 or less wins. For 7
  // students, 7/1 is too many and 7/2 gives 3, so the step is 2; for 29, 29/5 gives 5, so the step
  // is 5 and the axis runs to 30. From 30000 up no listed step fits and a fifth of the maximum is
  // used.
  const int steps[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000};
  for (const int step : steps) {
    if (maximum / step <= 5) {
      return step;
    }
  }
  return std::max(1, maximum / 5);
}

// The top of the count axis: the largest count rounded up to a tick, at least one tick.
int AxisTop(int maximum) {
  const int step = TickStep(std::max(maximum, 1));
  // Rounds up to a multiple of the step: 7 with step 2 gives 8. With no students at all the result
  // is 1, which keeps the divisions by the axis top away from zero.
  return std::max(step, (maximum + step - 1) / step * step);
}

// `y` is the text's baseline, not its top. `text` is escaped here, which labels such as "<0" need,
// but `extra` is written as it stands and must begin with a space to keep the attributes apart.
void Text(std::string& out, double x, double y, const std::string& text, const char* anchor,
          const char* extra = "") {
  out += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + anchor + "\"" + extra +
         ">" + EscapeHtml(text) + "</text>";
}

void Line(std::string& out, double x1, double y1, double x2, double y2, const char* stroke,
          double width) {
  out += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
         Num(y2) + "\" stroke=\"" + stroke + "\" stroke-width=\"" + Num(width) + "\"/>";
}

void Rect(std::string& out, double x, double y, double width, double height, const char* fill) {
  out += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(width) + "\" height=\"" +
         Num(height) + "\" fill=\"" + fill + R"(" stroke="#000"/>)";
}

// The viewBox equals the width and height, so one unit is one CSS pixel until the page scales the
// chart down. The caller appends the closing svg tag.
void OpenSvg(std::string& out, double width, double height, const std::string& title) {
  out += R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 )" + Num(width) + " " +
         Num(height) + "\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
         R"(" role="img" font-family=")" + kFontFamily + R"(" font-size="12"><title>)" +
         EscapeHtml(title) + "</title>";
}

// Lays out `counts` as bars across the plot, `gap` of each slot left empty between bars.
std::vector<ChartBar> LayOut(const std::vector<std::pair<std::string, int>>& counts, double gap) {
  std::vector<ChartBar> bars;
  int maximum = 0;
  for (const auto& [label, count] : counts) {
    maximum = std::max(maximum, count);
  }
  const double top = AxisTop(maximum);
  // Twenty bins give slots of 576 / 20 = 28.8 units; an extra out-of-range bar makes them all
  // narrower.
  const double slot = (kPlotRight - kPlotLeft) / static_cast<double>(counts.size());
  double x = kPlotLeft;
  for (const auto& [label, count] : counts) {
    ChartBar bar;
    bar.width = slot * (1 - gap);
    // Half the gap goes on either side, which centres the bar in its slot: a gap of 0.3 leaves
    // 0.15 of the slot left and right.
    bar.x = x + slot * gap / 2;
    // `top` is a double, so no fraction is lost. With a largest count of 7 the top is 8, and a
    // count of 4 is 166 * 4 / 8 = 83 high, its upper edge at y = 117.
    bar.height = (kPlotBottom - kPlotTop) * count / top;
    bar.y = kPlotBottom - bar.height;
    bar.label = label;
    bar.count = count;
    bars.push_back(bar);
    x += slot;
  }
  return bars;
}

// The count axis: ticks, their numbers and light grid lines, then its title.
void CountAxis(std::string& out, int maximum, const std::string& title) {
  // `maximum` must be the largest count among the bars drawn, or the ticks would not match the bar
  // heights from LayOut.
  const int top = AxisTop(maximum);
  const int step = TickStep(std::max(maximum, 1));
  for (int tick = 0; tick <= top; tick += step) {
    // The top is a multiple of the step, so the last tick falls exactly on the plot's upper edge.
    // Tick 0 gets no grid line, as the chart draws its base line there.
    const double y = kPlotBottom - (kPlotBottom - kPlotTop) * tick / top;
    if (tick > 0) {
      Line(out, kPlotLeft, y, kPlotRight, y, "#c8c8c8", 0.6);
    }
    Line(out, kPlotLeft - 4, y, kPlotLeft, y, "#000", 1);
    Text(out, kPlotLeft - 7, y + 4, std::to_string(tick), "end");
  }
  const double middle = (kPlotTop + kPlotBottom) / 2;
  out += R"(<text x="14" y=")" + Num(middle) +
         R"(" text-anchor="middle" transform="rotate(-90 14 )" + Num(middle) + ")\">" +
         EscapeHtml(title) + "</text>";
}

// An empty bar gets no rectangle, which would show as a black line, but with `count_labels` its
// "0" is still written just above the base line.
void Bars(std::string& out, const std::vector<ChartBar>& bars, bool count_labels) {
  for (const ChartBar& bar : bars) {
    if (bar.count > 0) {
      Rect(out, bar.x, bar.y, bar.width, bar.height, kBarFill);
    }
    if (count_labels) {
      Text(out, bar.x + bar.width / 2, bar.y - 5, std::to_string(bar.count), "middle",
           " font-weight=\"600\"");
    }
  }
}

int MaximumCount(const std::vector<ChartBar>& bars) {
  int maximum = 0;
  for (const ChartBar& bar : bars) {
    maximum = std::max(maximum, bar.count);
  }
  return maximum;
}

}  // namespace

std::vector<ChartBar> LetterBars(const ClassStatistics& stats) {
  std::vector<std::pair<std::string, int>> counts;
  for (size_t i = 0; i < kLetterGrades.size(); ++i) {
    // `letter_counts` is matched to `kLetterGrades` by index, so the two must keep the same order.
    counts.emplace_back(std::string(TrimmedLetter(kLetterGrades[i])), stats.letter_counts[i]);
  }
  if (stats.no_letter > 0) {
    counts.emplace_back("no letter", stats.no_letter);
  }
  return LayOut(counts, 0.3);
}

std::vector<ChartBar> HistogramBars(const Histogram& histogram) {
  std::vector<std::pair<std::string, int>> counts;
  if (histogram.below_zero > 0) {
    counts.emplace_back("<0", histogram.below_zero);
  }
  for (int bin = 0; bin < kHistogramBins; ++bin) {
    counts.emplace_back(std::to_string(BinLow(bin)) + "-" + std::to_string(BinHigh(bin)),
                        histogram.bins[static_cast<size_t>(bin)]);
  }
  if (histogram.above_hundred > 0) {
    counts.emplace_back(">100", histogram.above_hundred);
  }
  // Without a gap neighbouring bars touch, and a bar's left edge is exactly its bin's lower bound
  // on the axis.
  std::vector<ChartBar> bars = LayOut(counts, 0);
  // A "<0" bar in front shifts the bins by one, so bin 3 is then bars[4]. The out-of-range bars
  // keep `bin_low` at -1, which HistogramSvg uses to tell them apart.
  const size_t first_bin = histogram.below_zero > 0 ? 1 : 0;
  for (int bin = 0; bin < kHistogramBins; ++bin) {
    bars[first_bin + static_cast<size_t>(bin)].bin_low = BinLow(bin);
  }
  return bars;
}

std::string LetterChartSvg(const ClassStatistics& stats) {
  const std::vector<ChartBar> bars = LetterBars(stats);
  std::string out;
  OpenSvg(out, kChartWidth, kChartHeight, "Letter distribution");
  Text(out, kChartWidth / 2, 16, "Students per letter grade", "middle",
       R"( font-size="14" font-weight="600")");
  // The order sets what covers what: grid lines first, bars over them, and the two axis lines last
  // so the bars' outlines do not hide them.
  CountAxis(out, MaximumCount(bars), "Students");
  Bars(out, bars, true);
  for (const ChartBar& bar : bars) {
    Text(out, bar.x + bar.width / 2, kPlotBottom + 17, bar.label, "middle",
         R"( font-size="13" font-weight="600")");
  }
  Line(out, kPlotLeft, kPlotBottom, kPlotRight, kPlotBottom, "#000", 1.2);
  Line(out, kPlotLeft, kPlotTop - 6, kPlotLeft, kPlotBottom, "#000", 1.2);
  Text(out, (kPlotLeft + kPlotRight) / 2, kPlotBottom + 40, "Letter grade", "middle");
  out += "</svg>";
  return out;
}

std::string HistogramSvg(const Histogram& histogram) {
  const std::vector<ChartBar> bars = HistogramBars(histogram);
  std::string out;
  OpenSvg(out, kChartWidth, kChartHeight, "Histogram of final averages");
  Text(out, kChartWidth / 2, 16, "Final averages in bins of 5 points", "middle",
       R"( font-size="14" font-weight="600")");
  CountAxis(out, MaximumCount(bars), "Students");
  // Labels are switched off here because the loop below writes them for non-empty bins only, in a
  // smaller size.
  Bars(out, bars, false);
  // Counts over the bars that hold any; an empty bin stays unlabelled to keep the chart quiet.
  for (const ChartBar& bar : bars) {
    if (bar.count > 0) {
      Text(out, bar.x + bar.width / 2, bar.y - 5, std::to_string(bar.count), "middle",
           R"( font-size="11" font-weight="600")");
    }
  }
  // Bin edges every 10 points; an out-of-range bar is named under itself.
  for (const ChartBar& bar : bars) {
    if (bar.bin_low < 0) {
      Text(out, bar.x + bar.width / 2, kPlotBottom + 16, bar.label, "middle", " font-size=\"11\"");
      continue;
    }
    const int low = bar.bin_low;
    if (low % 10 == 0) {
      Line(out, bar.x, kPlotBottom, bar.x, kPlotBottom + 4, "#000", 1);
      Text(out, bar.x, kPlotBottom + 16, std::to_string(low), "middle", " font-size=\"11\"");
    }
    // No bin starts at 100, so the closing edge is labelled from the right side of the last bin.
    if (low == 95) {
      Line(out, bar.x + bar.width, kPlotBottom, bar.x + bar.width, kPlotBottom + 4, "#000", 1);
      Text(out, bar.x + bar.width, kPlotBottom + 16, "100", "middle", " font-size=\"11\"");
    }
  }
  Line(out, kPlotLeft, kPlotBottom, kPlotRight, kPlotBottom, "#000", 1.2);
  Line(out, kPlotLeft, kPlotTop - 6, kPlotLeft, kPlotBottom, "#000", 1.2);
  Text(out, (kPlotLeft + kPlotRight) / 2, kPlotBottom + 38,
       "Final average (each bar 5 points; the last holds 95 to 100)", "middle");
  out += "</svg>";
  return out;
}

std::string PeriodChartSvg(const PeriodComparison& comparison) {
  constexpr double kWidth = 420;
  constexpr double kLabelWidth = 70;
  constexpr double kBarArea = 300;
  constexpr double kGroupHeight = 34;
  constexpr double kTop = 30;
  // The scale never falls below 100, so cards stay comparable, and widens only for a higher
  // average. With 120 as the highest, that bar fills the 300 units and an average of 60 takes 150.
  double scale_top = 100;
  const auto widen = [&scale_top](const std::optional<double>& v) {
    if (v) {
      scale_top = std::max(scale_top, *v);
    }
  };
  for (size_t p = 0; p < 4; ++p) {
    widen(comparison.student[p]);
    widen(comparison.whole_class[p]);
  }
  widen(comparison.student_final);
  widen(comparison.class_final);
  const double height = kTop + kGroupHeight * 5 + 24;
  std::string out;
  OpenSvg(out, kWidth, height, "Period averages against the class");
  Rect(out, kLabelWidth, 8, 12, 12, kStudentFill);
  Text(out, kLabelWidth + 17, 18, "Student", "start");
  Rect(out, kLabelWidth + 90, 8, 12, 12, kClassFill);
  Text(out, kLabelWidth + 107, 18, "Class average", "start");
  const auto bar = [&](double y, const std::optional<double>& value, const char* fill) {
    if (!value) {
      Text(out, kLabelWidth + 4, y + 10, "-", "start", " font-size=\"11\"");
      return;
    }
    // A negative average gets a bar of zero width, since SVG allows no negative width; its label
    // still shows the real value.
    const double w = kBarArea * std::max(0.0, *value) / scale_top;
    Rect(out, kLabelWidth, y, w, 12, fill);
    // Rounding first sends halves away from zero, so 72.25 shows as 72.3, where formatting alone
    // could give 72.2.
    Text(out, kLabelWidth + w + 4, y + 10, Num(std::round(*value * 10) / 10), "start",
         " font-size=\"11\"");
  };
  // Groups 0 to 3 are the periods and 4 is the final average. The arrays hold four entries, so
  // `final_row` must be tested before they are indexed.
  for (size_t group = 0; group < 5; ++group) {
    const double y = kTop + kGroupHeight * static_cast<double>(group);
    const bool final_row = group == 4;
    Text(out, kLabelWidth - 6, y + 17, final_row ? "Final" : "Period " + std::to_string(group + 1),
         "end", final_row ? " font-weight=\"600\"" : "");
    bar(y + 1, final_row ? comparison.student_final : comparison.student[group], kStudentFill);
    bar(y + 15, final_row ? comparison.class_final : comparison.whole_class[group], kClassFill);
  }
  const double axis_bottom = kTop + kGroupHeight * 5;
  Line(out, kLabelWidth, kTop - 4, kLabelWidth, axis_bottom, "#000", 1);
  // The ticks stop at 100 even on a wider scale: with a top of 120 the tick for 100 stands at 70 +
  // 250 = 320, while the axis line runs on to 370.
  for (int tick = 0; tick <= 100; tick += 25) {
    const double x = kLabelWidth + kBarArea * tick / scale_top;
    Line(out, x, axis_bottom, x, axis_bottom + 4, "#000", 1);
    Text(out, x, axis_bottom + 15, std::to_string(tick), "middle", " font-size=\"10\"");
  }
  Line(out, kLabelWidth, axis_bottom, kLabelWidth + kBarArea, axis_bottom, "#000", 1);
  out += "</svg>";
  return out;
}

}  // namespace mb
