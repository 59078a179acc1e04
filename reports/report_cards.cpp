/*
 * Builds one HTML document of report cards, a section per student in the input's order. AppendCard
 * gives an unreadable record a short card with the reason, and otherwise appends the parts of a
 * full card in turn. What the record itself holds is read by field number through FieldHtml, while
 * averages, letter and status come from the computed result. The wording of averages and letters
 * comes from the class report's functions, so both pages say the same.
 */
#include "reports/report_cards.h"

#include "grading/grade_rules.h"
#include "reports/file_name_text.h"
#include "reports/html_escape.h"
#include "reports/html_report.h"
#include "reports/report_page.h"
#include "reports/svg_charts.h"

namespace mb {
namespace {

// Positions in a card's `values`: four weights at 2 to 5, eighty scores at 6 to 85, four notes at
// 86 to 89, the adjustment at 90, then one cut-off per letter grade from 91 on.
constexpr int kWeightField = 2;
constexpr int kFirstScoreField = 6;
constexpr int kNoteField = 86;
constexpr int kAdjustmentField = 90;
constexpr int kFirstCutoffField = 91;

// The index is not checked, so `values` must reach as far as the last cut-off. The result is
// already escaped.
std::string FieldHtml(const ReportCardStudent& card, int field) {
  return Cp437ToHtml(card.values[static_cast<size_t>(field)]);
}

// Only an empty field becomes a dash; one filled with spaces stays as it is.
std::string ShownOrDash(const std::string& html) {
  return html.empty() ? "-" : html;
}

// The class the card is of: its settings when it has them, else the folder's name.
void AppendClassLine(const ReportCardsInput& input, std::string& out) {
  const std::string settings = ClassSettingsHtml(input.settings);
  out += "<p class=\"subtitle\">Report card &middot; ";
  // ClassSettingsHtml has escaped its text already, so only the folder name is escaped here; doing
  // both would show the references themselves.
  out += settings.empty() ? "class " + EscapeHtml(input.class_name) : settings;
  out += " &middot; " + EscapeHtml(input.date) + "</p>";
}

void AppendCardHeader(const ReportCardsInput& input, const ReportCardStudent& card,
                      std::string& out) {
  out += "<header class=\"masthead\"><h1>";
  const std::string name = Cp437ToHtml(card.result.student_name);
  out += name.empty() ? "(no name)" : name;
  out += "</h1>";
  AppendClassLine(input, out);
  out += "</header>\n";
}

void AppendWeights(const ReportCardStudent& card, std::string& out) {
  out += "<h2>Weights</h2><table class=\"facts\"><tbody><tr><td>Weights</td><td>";
  // `p` counts from 0 to index the fields and is printed one higher.
  for (int p = 0; p < 4; ++p) {
    out += "Period " + std::to_string(p + 1) + ": <strong>" +
           ShownOrDash(FieldHtml(card, kWeightField + p)) + "</strong>";
    out += p < 3 ? " &nbsp; " : "";
  }
  out += "</td></tr><tr><td>Layout</td><td>";
  out += LayoutDescription(card.result.layout);
  out += "</td></tr></tbody></table>\n";
}

// The average a period shows on the card, with the pool it stands for.
std::string PeriodAverageHtml(const StudentResult& result, int period) {
  // Without weights the result has no average to show by period, so the cell holds a dash.
  if (result.layout == WeightLayout::kUnweighted) {
    return "-";
  }
  // Period 4 of the custom layout is averaged by row, so both rows are shown, each with its own
  // zero bit.
  if (result.layout == WeightLayout::kCustom && period == 4) {
    return "row 1: " +
           PeriodAverageText(result.row_averages[0],
                             (result.counted_as_zero & kPeriod4FirstRowBit) != 0) +
           "<br>row 2: " +
           PeriodAverageText(result.row_averages[1],
                             (result.counted_as_zero & kPeriod4SecondRowBit) != 0);
  }
  // A card has a row for each period, so a pooled average is repeated at each period of its pool
  // instead of spanning them as in the class table.
  const std::optional<int16_t>& value = result.period_averages[static_cast<size_t>(period - 1)];
  std::string html = value ? "<strong>" + std::to_string(*value) + "</strong>"
                           : PeriodAverageText(value, CountedAsZero(result, period));
  const std::string group = PeriodGroupLabel(result.layout, period);
  // A label of one character is a single period; a longer one names a pool.
  if (group.size() > 1) {
    html += "<br><span class=\"group\">periods " + group + " pooled</span>";
  }
  return html;
}

void AppendScores(const ReportCardStudent& card, std::string& out) {
  out +=
      "<h2>Scores</h2><table class=\"scores\"><colgroup><col style=\"width:8%\">"
      "<col style=\"width:16%\"><col span=\"10\" style=\"width:6%\"><col style=\"width:16%\">"
      "</colgroup><thead><tr><th>Period</th><th>Note</th>"
      "<th colspan=\"10\">Scores</th><th class=\"num\">Average</th></tr></thead><tbody>\n";
  for (int p = 1; p <= 4; ++p) {
    // Each period takes two table rows of ten scores. The period, note and average cells span
    // both, so they are written with the first row only; repeating them would push the second
    // row's scores aside.
    for (int row = 0; row < 2; ++row) {
      out += "<tr>";
      if (row == 0) {
        out += R"(<td class="period" rowspan="2"><strong>)" + std::to_string(p) +
               R"(</strong></td><td class="notes" rowspan="2">)" +
               FieldHtml(card, kNoteField + p - 1) + "</td>";
      }
      // Twenty scores per period, ten per row: period 3, second row, starts at 6 + 40 + 10 = 56
      // and ends at 65.
      const int first = kFirstScoreField + (p - 1) * 20 + row * 10;
      for (int f = first; f < first + 10; ++f) {
        out += "<td class=\"score\">" + FieldHtml(card, f) + "</td>";
      }
      if (row == 0) {
        out += R"(<td class="num avg" rowspan="2">)" + PeriodAverageHtml(card.result, p) + "</td>";
      }
      out += "</tr>\n";
    }
  }
  out += "</tbody></table>\n";
}

void AppendResult(const ReportCardStudent& card, std::string& out) {
  const StudentResult& result = card.result;
  out += "<h2>Result</h2><table class=\"facts\"><tbody>";
  out += "<tr><td>Status</td><td>" + std::string(StatusText(result.status)) + "</td></tr>";
  // The same two statuses for which FinalAverageText gives a number, so the computed average
  // appears just when the final one does.
  const bool averaged =
      result.status == ResultStatus::kGraded || result.status == ResultStatus::kCutoffsUnusable;
  if (averaged) {
    out += "<tr><td>Computed average</td><td>" + std::to_string(result.computed_average) +
           "</td></tr>";
  }
  // Taken from the record's own field, so it shows even when there is no average to adjust.
  out +=
      "<tr><td>Adjustment</td><td>" + ShownOrDash(FieldHtml(card, kAdjustmentField)) + "</td></tr>";
  out += "<tr><td>Final average</td><td class=\"final\">" + FinalAverageText(result) +
         "</td></tr><tr><td>To date</td><td class=\"final\">" + ToDateText(result) +
         "</td></tr><tr><td>Letter grade</td><td class=\"final\">" + LetterText(result) +
         "</td></tr></tbody></table>\n";
}

// How the two averages are reckoned, across the page, a line each.
void AppendReckoning(std::string& out) {
  out += "<p class=\"note reckoning\">";
  out += kFinalReckoning;
  out += "<br>";
  out += kToDateReckoning;
  out += "</p>\n";
}

// The teacher's words in a box of their own; no comment, no box.
void AppendComment(const ReportCardStudent& card, std::string& out) {
  if (card.comment.empty()) {
    return;
  }
  out +=
      "<div class=\"comment\"><strong>Comment</strong>\n" + EscapeHtml(card.comment) + "</div>\n";
}

void AppendCutoffs(const ReportCardStudent& card, std::string& out) {
  // The column of the student's letter, -1 for none (a plain int: GCC's flow analysis takes an
  // optional's value read behind its check for an uninitialised read).
  const int mine = card.result.status == ResultStatus::kGraded
                       ? LetterIndex(card.result.letter).value_or(-1)
                       : -1;
  out += "<h2>Cut-offs</h2><table class=\"cutoffs\"><thead><tr><th>Letter</th>";
  for (size_t i = 0; i < kLetterGrades.size(); ++i) {
    // `mine` is -1 when there is no letter, and no column equals that; the cast keeps the
    // comparison between signed numbers.
    out += mine == static_cast<int>(i) ? "<th class=\"mine\">" : "<th>";
    out += std::string(TrimmedLetter(kLetterGrades[i])) + "</th>";
  }
  out += "</tr></thead><tbody><tr><td>From</td>";
  for (size_t i = 0; i < kLetterGrades.size(); ++i) {
    out += mine == static_cast<int>(i) ? "<td class=\"mine\">" : "<td>";
    // The cut-off fields follow the order of kLetterGrades, so one index serves the heading, the
    // field and the framed column.
    out += ShownOrDash(FieldHtml(card, kFirstCutoffField + static_cast<int>(i))) + "</td>";
  }
  out += "</tr></tbody></table><p class=\"note\">";
  out += mine >= 0 ? "The student's letter is framed." : "No letter is marked for this student.";
  out += "</p>\n";
}

void AppendComparison(const ReportCardsInput& input, const ReportCardStudent& card,
                      std::string& out) {
  PeriodComparison comparison;
  for (size_t p = 0; p < 4; ++p) {
    // A period without an average leaves the student's entry as PeriodComparison starts it, while
    // the class mean is still filled in.
    if (card.result.period_averages[p]) {
      comparison.student[p] = *card.result.period_averages[p];
    }
    comparison.whole_class[p] = input.class_statistics.period_averages[p].mean;
  }
  // The same figure as the card's "Final average", whether or not the cut-offs give a letter.
  if (HasFinalAverage(card.result)) {
    comparison.student_final = card.result.final_average;
  }
  comparison.class_final = input.class_statistics.mean;
  out += "<h2>Against the class</h2><figure class=\"chart\">";
  out += PeriodChartSvg(comparison);
  out += "</figure>\n";
}

// FileNameText may put a code point's number in angle brackets, so EscapeHtml has to run on its
// result.
void AppendUnreadableCard(const ReportCardsInput& input, const ReportCardStudent& card,
                          std::string& out) {
  // Without a readable record there is no name to head the page, so the record name does.
  out += "<header class=\"masthead\"><h1>Record " +
         EscapeHtml(FileNameText(card.result.record_name)) + "</h1>";
  AppendClassLine(input, out);
  out += "</header>\n";
  out +=
      "<h2>Unreadable record</h2><p>This student's record could not be read, so no card "
      "can be printed for it: " +
      EscapeHtml(card.result.status_detail) + "</p>\n";
}

void AppendCard(const ReportCardsInput& input, const ReportCardStudent& card, std::string& out) {
  out += "<section class=\"card\">\n";
  // Tested first, so a record that could not be read never has its fields looked up by number.
  if (card.result.status == ResultStatus::kUnreadable) {
    AppendUnreadableCard(input, card, out);
  } else {
    AppendCardHeader(input, card, out);
    AppendWeights(card, out);
    AppendScores(card, out);
    AppendCutoffs(card, out);
    // The result beside the chart keeps a card to one page on A4 and on Letter.
    out += "<div class=\"pair\"><div>";
    AppendResult(card, out);
    out += "</div><div>";
    AppendComparison(input, card, out);
    out += "</div></div>\n";
    AppendReckoning(out);
    AppendComment(card, out);
  }
  out += "</section>\n";
}

}  // namespace

// The whole document is held in memory and returned at once, unlike the class report's pieces.
// With no students it is a page without cards.
std::string FormatReportCards(const ReportCardsInput& input) {
  std::string out;
  OpenReportDocument("Report cards: " + input.class_name, out);
  for (const ReportCardStudent& card : input.students) {
    AppendCard(input, card, out);
  }
  CloseReportDocument(out);
  return out;
}

}  // namespace mb
