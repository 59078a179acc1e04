/*
 * Builds the class report page and the cell texts that report cards use too. MakeClassReport
 * appends the head, statistics and charts to one buffer, then adds the table row by row, sending
 * the buffer to `put` and emptying it whenever it reaches a piece's size. A refusal from `put`
 * ends the work at once. FormatClassReport takes the same path with a sink that joins the pieces
 * into one string.
 */
#include "reports/html_report.h"

#include "class/class_statistics.h"
#include "grading/grade_rules.h"
#include "reports/file_name_text.h"
#include "reports/html_escape.h"
#include "reports/report_page.h"
#include "reports/svg_charts.h"

namespace mb {
namespace {

// How many columns from `period` on (0-based) share its pooled average.
int PoolWidth(WeightLayout layout, size_t period) {
  // The width is at least 1, which keeps the loop in AppendPeriodCells moving forward. PoolStart
  // takes periods from 1, hence `period` + 1 for this column and + 2 for the one after it.
  int width = 1;
  const int start = PoolStart(layout, static_cast<int>(period) + 1);
  for (int next = static_cast<int>(period) + 2; next <= 4; ++next) {
    if (PoolStart(layout, next) != start) {
      break;
    }
    ++width;
  }
  return width;
}

// `text` goes in as markup, because some callers pass spans; anything taken from a record must be
// escaped before it gets here.
void Cell(std::string_view klass, std::string_view text, std::string& out) {
  out += "<td class=\"";
  out += klass;
  out += "\">";
  out += text;
  out += "</td>";
}

// With no reasons to list, the count stands without empty parentheses.
void AppendNotGradedCounts(const ClassStatistics& stats, std::string& out) {
  const std::string list = NotGradedReasons(stats);
  if (!list.empty()) {
    out += " (" + list + ")";
  }
}

void AppendHeader(const ClassReportInput& input, const ClassStatistics& stats, std::string& out) {
  out += "<header class=\"masthead\"><h1>Class report: ";
  out += ClassTitleHtml(input.settings, input.class_name);
  out += "</h1>";
  if (const std::string settings = ClassSettingsHtml(input.settings); !settings.empty()) {
    out += "<p class=\"settings\">" + settings + "</p>";
  }
  out += "<p class=\"subtitle\">Class folder " + EscapeHtml(input.class_name) + " &middot; ";
  out += EscapeHtml(input.date);
  // The order is left out when the caller gives none, together with the dot before it.
  if (!input.order.empty()) {
    out += " &middot; listed " + EscapeHtml(input.order);
  }
  out += "</p><p class=\"counts\"><strong>" + std::to_string(stats.students) +
         "</strong> students: <strong>" + std::to_string(stats.with_average) +
         "</strong> with a final average, <strong>" + std::to_string(NotGraded(stats)) +
         "</strong> not graded";
  AppendNotGradedCounts(stats, out);
  if (stats.cutoffs_unusable > 0) {
    out += "; " + std::to_string(stats.cutoffs_unusable) +
           " without usable cut-offs, counted but given no letter";
  }
  out += ".</p></header>\n";
}

// How both averages are reckoned, a line each.
void AppendReckoning(std::string& out) {
  out += "<p class=\"note reckoning\">";
  out += kFinalReckoning;
  out += "<br>";
  out += kToDateReckoning;
  out += "</p>\n";
}

// Neither `name` nor `value` is escaped here, so both must be ready for HTML.
void Figure(std::string_view name, const std::string& value, std::string& out) {
  out += R"(<div class="figure"><div class="name">)";
  out += name;
  out += "</div><div class=\"value\">" + value + "</div></div>";
}

// The dash keeps an absent minimum or maximum apart from a real 0.
std::string WholeNumber(const std::optional<int16_t>& value) {
  return value ? std::to_string(*value) : "-";
}

void AppendStatistics(const ClassStatistics& stats, std::string& out) {
  out += "<section><h2>Final averages</h2><div class=\"figures\">";
  Figure("Mean", OneDecimal(stats.mean), out);
  Figure("Median", OneDecimal(stats.median), out);
  Figure("Minimum", WholeNumber(stats.minimum), out);
  Figure("Maximum", WholeNumber(stats.maximum), out);
  Figure(kStandardDeviationLabel, OneDecimal(stats.standard_deviation), out);
  out += "</div>\n<h2>To date</h2><div class=\"figures\">";
  Figure("Mean", OneDecimal(stats.to_date.mean), out);
  Figure("Median", OneDecimal(stats.to_date.median), out);
  Figure("Minimum", WholeNumber(stats.to_date.minimum), out);
  Figure("Maximum", WholeNumber(stats.to_date.maximum), out);
  Figure("Students", std::to_string(stats.to_date.students), out);
  out += "</div>\n";
  AppendReckoning(out);
  out += "<table class=\"periods\"><thead><tr><th>Class average</th>";
  for (int p = 1; p <= 4; ++p) {
    out += "<th class=\"num\">Period " + std::to_string(p) + "</th>";
  }
  out += "</tr></thead><tbody><tr><td>Average (students)</td>";
  // One cell per entry in order, so the entries must match the four period headings written above;
  // the number in parentheses is the count of students behind the mean.
  for (const PeriodClassAverage& period : stats.period_averages) {
    Cell("num",
         OneDecimal(period.mean) + " <span class=\"group\">(" + std::to_string(period.students) +
             ")</span>",
         out);
  }
  out +=
      "</tr></tbody></table><p class=\"note\">A pooled average counts for each period of "
      "its pool. Standard deviation over the whole class (population).</p></section>\n";
}

void AppendCharts(const ClassStatistics& stats, std::string& out) {
  out += "<section><h2>Charts</h2><figure class=\"chart\">";
  out += LetterChartSvg(stats);
  out += "</figure><figure class=\"chart\">";
  out += HistogramSvg(stats.histogram);
  out += "</figure></section>\n";
}

// `number` is the place counted from 1. Both branches must fill eleven columns: an unreadable
// record has one message cell across the four period columns, and the cells around it stay the
// same.
void AppendStudentRow(size_t number, const StudentResult& student, std::string& out) {
  const bool unreadable = student.status == ResultStatus::kUnreadable;
  out += unreadable                                ? "<tr class=\"unreadable\">"
         : student.status == ResultStatus::kGraded ? "<tr>"
                                                   : "<tr class=\"notgraded\">";
  Cell("num", std::to_string(number), out);
  out += "<td>";
  AppendCp437Html(student.student_name, out);
  out += "</td><td class=\"record\">" + RecordNameHtml(student.record_name) + "</td>";
  if (unreadable) {
    out += "<td colspan=\"4\">could not be read: " + EscapeHtml(student.status_detail) + "</td>";
  } else {
    AppendPeriodCells(student, out);
  }
  Cell("num", FinalAverageText(student), out);
  Cell("num", ToDateText(student), out);
  Cell("", LetterText(student), out);
  Cell(student.status == ResultStatus::kGraded ? "" : "status-bad", StatusText(student.status),
       out);
  out += "</tr>\n";
}

// A report's bytes go out in pieces of about this size.
constexpr size_t kPieceBytes = 65536;

// Sends what `out` holds once it reaches a piece's size (or `last`); false when `put` refused.
bool PutPiece(std::string& out, const PieceSink& put, bool last = false) {
  // The size is a threshold, not a limit: the buffer is tested after a whole row is added, so a
  // piece can run past it by part of a row, and the first also carries what stands above the
  // table. With `last` the rest goes out however short it is.
  if (out.size() < kPieceBytes && !last) {
    return true;
  }
  const bool taken = put(out);
  out.clear();
  return taken;
}

// Returns false as soon as `put` refuses a piece. On success the closing notes, and rows since the
// last piece, are still in `out` for the caller to send.
bool AppendClassTable(size_t count, const StudentAt& student_at, std::string& out,
                      const PieceSink& put) {
  // The column widths add up to 100% over eleven columns, the four periods sharing one entry. A
  // column added or removed must change here, in the headings and in AppendStudentRow alike.
  out +=
      "<section><h2>Students</h2><table class=\"students\"><colgroup><col style=\"width:4%\">"
      "<col style=\"width:18%\"><col style=\"width:16%\"><col span=\"4\" style=\"width:6.5%\">"
      "<col style=\"width:7%\"><col style=\"width:8%\"><col style=\"width:8%\"><col "
      "style=\"width:13%\"></colgroup><thead><tr><th class=\"num\">#</th>"
      "<th>Student</th><th>Record</th><th class=\"num\">P1</th><th class=\"num\">P2</th>"
      "<th class=\"num\">P3</th><th class=\"num\">P4</th><th class=\"num\">Final</th>"
      "<th class=\"num\">To date</th><th>Letter</th><th>Status</th></tr></thead>\n<tbody>\n";
  for (size_t i = 0; i < count; ++i) {
    // The row is finished before the next student is asked for, so `student_at` may reuse one
    // object for all its answers.
    AppendStudentRow(i + 1, student_at(i), out);
    if (!PutPiece(out, put)) {
      return false;
    }
  }
  out +=
      "</tbody></table><p class=\"note\">P1 to P4: each period's average as the student's "
      "layout computes it; a pooled average spans the periods it stands for; \u201cno "
      "marks\u201d where a period holds none. Final and To date include the adjustment.</p>";
  AppendReckoning(out);
  out += "</section>\n";
  return true;
}

}  // namespace

// Whatever the layout, the cells written here span four columns in total; the table's later
// columns would shift otherwise.
void AppendPeriodCells(const StudentResult& student, std::string& out) {
  if (student.layout == WeightLayout::kUnweighted) {
    out +=
        "<td colspan=\"4\" class=\"pool\"><span class=\"group\">no weights: plain average of "
        "all scores</span></td>";
    return;
  }
  for (size_t p = 0; p < 4;) {
    // With periods 1 and 2 pooled, `p` = 0 gives width 2: one cell spans both, and `p` moves on to
    // 2, so the pool's average is written once.
    const int width = PoolWidth(student.layout, p);
    std::string text;
    // In the custom layout period 4 has two rows with an average and a zero bit of their own, so
    // both are shown in one cell. The width is 1 here, as no period follows.
    if (student.layout == WeightLayout::kCustom && p == 3) {
      text = "R1 " +
             PeriodAverageText(student.row_averages[0],
                               (student.counted_as_zero & kPeriod4FirstRowBit) != 0) +
             " / R2 " +
             PeriodAverageText(student.row_averages[1],
                               (student.counted_as_zero & kPeriod4SecondRowBit) != 0);
    } else {
      text = PeriodAverageText(student.period_averages[p],
                               CountedAsZero(student, static_cast<int>(p) + 1));
    }
    if (width > 1) {
      out += R"(<td class="pool" colspan=")" + std::to_string(width) + "\">" + text +
             " <span class=\"group\">(periods " +
             PeriodGroupLabel(student.layout, static_cast<int>(p) + 1) + ")</span></td>";
    } else {
      Cell("num", text, out);
    }
    p += static_cast<size_t>(width);
  }
}

// Unusable cut-offs cost a student the letter but not the average, so that status still shows its
// number.
std::string FinalAverageText(const StudentResult& student) {
  if (student.status == ResultStatus::kGraded || student.status == ResultStatus::kCutoffsUnusable) {
    return std::to_string(student.final_average);
  }
  return "-";
}

std::string ToDateText(const StudentResult& student) {
  return student.to_date ? std::to_string(*student.to_date) : "-";
}

// The test for an average comes first, so "no letter" is said only of a student who has one.
std::string LetterText(const StudentResult& student) {
  if (!HasFinalAverage(student)) {
    return "-";
  }
  const std::string_view letter = TrimmedLetter(student.letter);
  return letter.empty() ? "no letter" : std::string(letter);
}

// The result can hold a span, so it must be appended as it is; escaping it would print the tags.
std::string PeriodAverageText(const std::optional<int16_t>& average, bool counted_as_zero) {
  if (average) {
    return std::to_string(*average);
  }
  return counted_as_zero ? "no marks <span class=\"group\">(0 in the final)</span>" : "no marks";
}

// Subject "Art" and group "7B" give "Art 7B"; a group alone gets no leading space. Escaping comes
// last, so it covers whichever of title and fallback is used.
std::string ClassTitleHtml(const ClassSettings& settings, std::string_view fallback) {
  std::string title = settings.subject;
  if (!settings.group.empty()) {
    title += (title.empty() ? "" : " ") + settings.group;
  }
  return EscapeHtml(title.empty() ? fallback : std::string_view(title));
}

std::string ClassSettingsHtml(const ClassSettings& settings) {
  std::string html;
  // The fields are read through member pointers in the table's order, so a field added to the
  // table shows up without a change here. The dot is written only once something stands before it.
  for (const ClassSettingField& field : kClassSettingFields) {
    const std::string& value = settings.*field.value;
    if (!value.empty()) {
      html += (html.empty() ? "" : " &middot; ") + std::string(field.label) + ": <strong>" +
              EscapeHtml(value) + "</strong>";
    }
  }
  return html;
}

std::string RecordNameHtml(std::string_view file_name_part) {
  // Each stretch between underscores keeps together; <wbr> after an underscore is the only
  // place a line may break (a hyphen or a letter boundary would otherwise do). A record name is
  // part of a file name: shown as text that steers nothing.
  const std::string shown = FileNameText(file_name_part);
  // This view points into `shown`, which has to live as long as the loop. FileNameText may write a
  // code point in angle brackets, so escaping must follow it, not come before.
  std::string_view record_name = shown;
  std::string html;
  while (true) {
    const size_t underscore = record_name.find('_');
    // For the last stretch `underscore` is npos and substr takes all that is left. "A_B" becomes a
    // span for A, the underscore with its break, and a span for B.
    html += "<span class=\"nobreak\">" + EscapeHtml(record_name.substr(0, underscore)) + "</span>";
    if (underscore == std::string_view::npos) {
      return html;
    }
    html += "_<wbr>";
    record_name.remove_prefix(underscore + 1);
  }
}

std::string FormatClassReport(const ClassReportInput& input) {
  std::string whole;
  // An estimate that spares regrowth, not a limit: 30 students reserve 8192 + 12600 = 20792 bytes.
  whole.reserve(8192 + input.students.size() * 420);
  MakeClassReport(
      input, ComputeClassStatistics(input.students), input.students.size(),
      [&input](size_t place) -> const StudentResult& { return input.students[place]; },
      [&whole](std::string_view piece) {
        whole += piece;
        return true;
      });
  return whole;
}

// `stats` must come from the same students that `student_at` gives, since the head and charts are
// printed from it before a row is made. `student_at` is called once per place, from 0 up to
// `count` - 1.
void MakeClassReport(const ClassReportInput& head, const ClassStatistics& stats, size_t count,
                     const StudentAt& student_at, const PieceSink& put) {
  std::string out;
  // The extra 4096 bytes leave room for the row that carries the buffer past a piece's size.
  out.reserve(kPieceBytes + 4096);
  OpenReportDocument("Class report: " + head.class_name, out);
  AppendHeader(head, stats, out);
  AppendStatistics(stats, out);
  AppendCharts(stats, out);
  if (!AppendClassTable(count, student_at, out, put)) {
    // After a refusal nothing more is sent, and the page stays without its closing part.
    return;
  }
  CloseReportDocument(out);
  // The result is not needed, as nothing follows the last piece.
  PutPiece(out, put, true);
}

}  // namespace mb
