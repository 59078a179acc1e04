#include "roster/statistics_view.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/pc/console.h"
#include "reports/report_page.h"
#include "roster/list_style.h"
#include "roster/list_view.h"
#include "roster/window_frame.h"

namespace mb {
namespace {

// The list's colours and frame, so the screen reads as part of roster.
constexpr int kBarColour = 11;

constexpr int kTextCol = 3;
constexpr int kLetterCol = 4;
constexpr int kCountCol = 14;
constexpr int kCountWidth = 5;
constexpr int kSeparatorRow = 8;
// The bottom frame line: two rows above the foot, which holds the key line and the status line.
int BottomFrameRow() {
  return ConsoleRows() - 2;
}

std::string WholeOrDash(const std::optional<int16_t>& value) {
  return value ? std::to_string(*value) : "-";
}

// Inside the frame, whatever the window's width.
void Text(int row, int col, std::string_view text, int colour = kTextColour) {
  SetTextColours(colour, kBackColour);
  WriteTextAt(row, col, text.substr(0, static_cast<size_t>(std::max(0, ConsoleCols() - col))));
}

// The frame takes the whole window, as the list does, so nothing of the list shows around it;
// the figures and the chart keep their places at its top left.
void DrawFrame(std::string_view class_name) {
  const int cols = ConsoleCols();
  const int bottom_row = BottomFrameRow();
  DrawWindowFrame(cols, bottom_row, kSeparatorRow);
  WriteTextAt(bottom_row + 1, 1, std::string(static_cast<size_t>(cols), ' '));
  Text(1, 3, " Class statistics ", kHeadColour);
  const std::string name = " " + AsciiOnly(class_name).substr(0, 40) + " ";
  Text(1, cols - 1 - static_cast<int>(name.size()), name, kHeadColour);
}

// One line of figures after a head of its own, the heads as wide as the widest.
void FigureLine(int row, std::string_view head, const AverageFigures& figures) {
  Text(row, kTextCol, head, kHeadColour);
  Text(row, kTextCol + 9,
       "Mean " + OneDecimal(figures.mean) + "  Median " + OneDecimal(figures.median) +
           "  Minimum " + WholeOrDash(figures.minimum) + "  Maximum " +
           WholeOrDash(figures.maximum) + "  Std deviation " +
           OneDecimal(figures.standard_deviation));
}

void DrawFigures(const ClassStatistics& stats) {
  // The counts and the reasons take a line each, so that neither is cut at the frame.
  Text(3, kTextCol,
       std::to_string(stats.students) + (stats.students == 1 ? " student: " : " students: ") +
           std::to_string(stats.with_average) + " with a final average, " +
           std::to_string(NotGraded(stats)) + " not graded");
  const std::string reasons = NotGradedReasons(stats);
  if (!reasons.empty()) {
    Text(4, kTextCol, "Not graded: " + reasons);
  }
  AverageFigures finals;
  finals.mean = stats.mean;
  finals.median = stats.median;
  finals.minimum = stats.minimum;
  finals.maximum = stats.maximum;
  finals.standard_deviation = stats.standard_deviation;
  FigureLine(5, "Final", finals);
  FigureLine(6, "To date", stats.to_date);
  std::string periods;
  for (size_t p = 0; p < 4; ++p) {
    periods += "P" + std::to_string(p + 1) + " " + OneDecimal(stats.period_averages[p].mean) + "  ";
  }
  Text(7, kTextCol, "Periods", kHeadColour);
  Text(7, kTextCol + 9, periods);
  std::string head = " Letter grades ";
  if (stats.cutoffs_unusable > 0) {
    head += "(" + std::to_string(stats.cutoffs_unusable) + " without usable cut-offs: no letter) ";
  }
  Text(kSeparatorRow, 3, head, kHeadColour);
}

std::string RightAligned(const std::string& text, int width) {
  if (static_cast<int>(text.size()) >= width) {
    return text;
  }
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

void DrawLetterRow(int row, std::string_view letter, int count, int most) {
  Text(row, kLetterCol, letter, kHeadColour);
  Text(row, kCountCol, RightAligned(std::to_string(count), kCountWidth));
  Text(row, kLetterBarCol, LetterBar(count, most, LetterBarWidth(ConsoleCols())), kBarColour);
}

void DrawLetterChart(const ClassStatistics& stats) {
  int most = stats.no_letter;
  for (const int count : stats.letter_counts) {
    most = std::max(most, count);
  }
  int row = kLetterChartTopRow;
  for (size_t i = 0; i < kLetterGrades.size(); ++i) {
    DrawLetterRow(row++, TrimmedLetter(kLetterGrades[i]), stats.letter_counts[i], most);
  }
  // An average but no letter (below every cut-off, or cut-offs that give none): a row of its own
  // only when it happens.
  if (stats.no_letter > 0) {
    DrawLetterRow(row, "no letter", stats.no_letter, most);
  }
}

}  // namespace

int LetterBarWidth(int cols) {
  return std::max(cols, kScreenCols) - kLetterBarCol - 1;
}

std::string LetterBar(int count, int most, int width) {
  if (count <= 0 || most <= 0 || width <= 0) {
    return {};
  }
  // Rounded to the nearest half cell; the longest bar fills the width.
  const long long halves_wide = 2LL * width;
  long long halves = (2LL * count * halves_wide / most + 1) / 2;
  halves = std::clamp(halves, 1LL, halves_wide);
  std::string bar(static_cast<size_t>(halves / 2), kFullBlock);
  if (halves % 2 == 1) {
    bar += kLeftHalfBlock;
  }
  return bar;
}

void DrawClassStatistics(const ClassStatistics& stats, std::string_view class_name) {
  DrawFrame(class_name);
  DrawFigures(stats);
  DrawLetterChart(stats);
  SetTextColours(kTextColour, kBackColour);
  WriteTextAt(BottomFrameRow() + 1, 2, " Any key returns to the list");
  DrawStatusLine("");
}

}  // namespace mb
