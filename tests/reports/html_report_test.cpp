/*
 * Renders the class report and the report cards, mostly from the fixture class, and searches the
 * HTML for exact fragments. The expected strings hold tags, class names and wording, so a change
 * to the markup in either formatter has to be repeated here. Figures such as the class means
 * follow from the fixture's scores, and adding or altering a fixture student shifts the counts and
 * means below.
 */
#include "reports/html_report.h"

#include <gtest/gtest.h>

#include <string>

#include "reports/browser/fixture_class.h"
#include "reports/report_cards.h"
#include "reports/svg_charts.h"

namespace mb {
namespace {

// Counts the places where needle starts in text. Each search resumes one character after the last
// match, so overlapping matches count too: "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

TEST(PeriodCellsTest, APooledAverageSpansItsPeriods) {
  struct Case {
    WeightLayout layout;
    std::array<std::optional<int16_t>, 4> averages;
    const char* want;
  };
  // The cells of each row must cover four columns, whatever the layout: 1+1+1+1 for four periods,
  // 2+1+1 and 3+1 for the pools, 3+1 for custom with its row averages in the last cell, and 4 for
  // unweighted.
  const Case cases[] = {
      // Period 3 has no weight and no marks; period 4 is counted as 0 by the final.
      {WeightLayout::kFourPeriods,
       {80, 70, std::nullopt, std::nullopt},
       "<td class=\"num\">80</td><td class=\"num\">70</td><td class=\"num\">no marks</td>"
       "<td class=\"num\">no marks <span class=\"group\">(0 in the final)</span></td>"},
      {WeightLayout::kFourPeriods,
       {80, 70, 90, 60},
       "<td class=\"num\">80</td><td class=\"num\">70</td><td class=\"num\">90</td>"
       "<td class=\"num\">60</td>"},
      {WeightLayout::kPooled12,
       {88, 88, 92, 95},
       "<td class=\"pool\" colspan=\"2\">88 <span class=\"group\">(periods 1-2)</span></td>"
       "<td class=\"num\">92</td><td class=\"num\">95</td>"},
      {WeightLayout::kPooled123,
       {84, 84, 84, 78},
       "<td class=\"pool\" colspan=\"3\">84 <span class=\"group\">(periods 1-3)</span></td>"
       "<td class=\"num\">78</td>"},
      {WeightLayout::kCustom,
       {96, 96, 96, std::nullopt},
       "<td class=\"pool\" colspan=\"3\">96 <span class=\"group\">(periods 1-3)</span></td>"
       "<td class=\"num\">R1 100 / R2 90</td>"},
      {WeightLayout::kUnweighted,
       {},
       "<td colspan=\"4\" class=\"pool\"><span class=\"group\">no weights: plain average of all "
       "scores</span></td>"},
  };
  for (const Case& c : cases) {
    StudentResult student;
    student.layout = c.layout;
    student.period_averages = c.averages;
    // Row averages and the zero mark are set for all layouts, so the cases also show where they
    // must not appear: the row averages belong to the custom layout alone.
    student.row_averages = {100, 90};
    // Bit 0 stands for period 1, so 0b1000 marks period 4. The note shows only in the first case,
    // where that period has no average; in the second the bit is set as well, but the cell shows
    // just 60.
    student.counted_as_zero = 0b1000;
    // AppendPeriodCells adds to the string it is given, so each case starts with an empty one.
    std::string out;
    AppendPeriodCells(student, out);
    EXPECT_EQ(out, c.want) << "layout " << static_cast<int>(c.layout);
  }
}

TEST(ClassReportTest, ListsEveryStudentInOrderWithTheirNumbers) {
  ClassReportInput input;
  input.class_name = "7B <Maths>";
  input.date = "14 June 2025";
  input.students = FixtureResults();
  const std::string html = FormatClassReport(input);
  EXPECT_NE(html.find("Class report: 7B &lt;Maths&gt;"), std::string::npos);
  EXPECT_NE(html.find("<strong>9</strong> students: <strong>7</strong> with a final average, "
                      "<strong>2</strong> not graded (1 weights rejected, 1 unreadable)"),
            std::string::npos);
  // The rows follow the list's order; a record name breaks only after an underscore.
  size_t at = 0;
  for (const char* record : {"lee", "hostile", "dupont", "zimmer", "ortiz", "low",
                             "park</span>_<wbr><span class=\"nobreak\">mia", "weber", "broken"}) {
    const size_t found =
        html.find(std::string("<td class=\"record\"><span class=\"nobreak\">") + record, at);
    // A missing record ends the test here, since npos would be a useless starting point for the
    // next search.
    ASSERT_NE(found, std::string::npos) << record << " missing or out of order";
    at = found;
  }
  EXPECT_NE(html.find("could not be read: the file holds 40 of the 102 values"), std::string::npos);
  // Final, then To date, then the letter.
  EXPECT_NE(html.find("<td class=\"num\">92</td><td class=\"num\">92</td><td class=\"\">A-</td>"),
            std::string::npos);
  // Mia's two figures differ because her final counts period 3 as 0 and her average to date leaves
  // it out. In the row above, both cells show the adjusted average, 90 + 2 = 92.
  EXPECT_NE(html.find("<td class=\"num\">58</td><td class=\"num\">90</td><td class=\"\">F</td>"),
            std::string::npos);
  EXPECT_NE(html.find(kToDateReckoning), std::string::npos);
  EXPECT_NE(html.find("Ren\xC3\xA9 Dupont"), std::string::npos);
  // Mean of 73, 92, 82, 96, 74, 54, 58 = 529 / 7; to date Mia's 90 for her 58.
  EXPECT_NE(html.find("<div class=\"value\">75.6</div>"), std::string::npos);
  // With 90 in place of 58 the sum is 529 - 58 + 90 = 561, and 561 / 7 rounds to 80.1. The two
  // students without a final average are not in the divisor.
  EXPECT_NE(html.find("<div class=\"value\">80.1</div>"), std::string::npos);
  // Without settings the folder's name is the title; with them, the subject and the set.
  EXPECT_EQ(html.find("class=\"settings\""), std::string::npos);
  // The third setting is empty, and the line expected below goes straight from the set to the
  // term, without a label for the empty one. The class name is still "7B <Maths>", but the title
  // now comes from the settings.
  input.settings = {"Art & Design", "9C", "", "Spring"};
  const std::string titled = FormatClassReport(input);
  EXPECT_NE(titled.find("<h1>Class report: Art &amp; Design 9C</h1>"), std::string::npos);
  EXPECT_NE(titled.find("Subject: <strong>Art &amp; Design</strong> &middot; Set or group: "
                        "<strong>9C</strong> &middot; Term: <strong>Spring</strong>"),
            std::string::npos);
}

TEST(ClassReportTest, NothingFromARecordBecomesMarkup) {
  ClassReportInput input;
  input.class_name = "x";
  input.students = FixtureResults();
  // Markup enters through three fields: a record name here, the status detail of another student,
  // and the name "<b>&\"'" that the fixture already holds.
  input.students[0].record_name = "<img src=x>";
  input.students[2].status_detail = "<script>";
  // The detail is printed for a record that could not be read, so the status has to change with it
  // for the text to reach the page.
  input.students[2].status = ResultStatus::kUnreadable;
  const std::string html = FormatClassReport(input);
  EXPECT_NE(html.find("<td>&lt;b&gt;&amp;&quot;&#39;</td>"), std::string::npos);
  // The search is for the start of the raw name, not for a bold tag alone.
  EXPECT_EQ(html.find("<b>&"), std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST(ClassReportTest, IsSelfContained) {
  ClassReportInput input;
  input.students = FixtureResults();
  const std::string html = FormatClassReport(input);
  // These are the forms in which a page would call on a script, style sheet, image or link outside
  // itself.
  for (const char* outside : {"<script", "<link", "src=", "href=", "url(", "@import"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  // For print: the heading row repeats on each page a table runs over, and no row is split between
  // two pages.
  EXPECT_NE(html.find("thead { display: table-header-group; }"), std::string::npos);
  EXPECT_NE(html.find("tr { break-inside: avoid; }"), std::string::npos);
}

TEST(ReportCardsTest, OnePagePerStudentWithTheLetterMarked) {
  ReportCardsInput input;
  input.class_name = "7B";
  input.students = FixtureClass();
  input.class_statistics = ComputeClassStatistics(FixtureResults());
  const std::string html = FormatReportCards(input);
  // The rejected and the unreadable student get a card as well, nine in all.
  EXPECT_EQ(Count(html, "<section class=\"card\">"), input.students.size());
  // Seven graded cards mark one letter each, in the heading and the cut-off row.
  EXPECT_EQ(Count(html, "<th class=\"mine\">"), 7u);
  EXPECT_EQ(Count(html, "<td class=\"mine\">"), 7u);
  // The adjusted average of 92 lies between the cut-offs 90 and 93, so A- is the heading marked.
  EXPECT_NE(html.find("<th class=\"mine\">A-</th>"), std::string::npos);
  EXPECT_NE(html.find("<h1>&lt;b&gt;&amp;&quot;&#39;</h1>"), std::string::npos);
  EXPECT_NE(html.find("This student's record could not be read"), std::string::npos);
  EXPECT_NE(html.find("periods 1-2 pooled"), std::string::npos);
  EXPECT_NE(html.find("row 1: 100<br>row 2: 90"), std::string::npos);
  // The record name heads only the card of a record that could not be read.
  EXPECT_EQ(html.find("record lee"), std::string::npos);
  EXPECT_EQ(html.find("hostile"), std::string::npos);
  EXPECT_NE(html.find("<h1>Record broken</h1>"), std::string::npos);
  // Mia's card: both figures, the period without marks, and her comment in its box; the other
  // cards have no comment and no box.
  EXPECT_NE(html.find("<td>Final average</td><td class=\"final\">58</td></tr><tr><td>To "
                      "date</td><td class=\"final\">90</td>"),
            std::string::npos);
  EXPECT_NE(html.find("no marks <span class=\"group\">(0 in the final)</span>"), std::string::npos);
  EXPECT_EQ(Count(html, "<div class=\"comment\">"), 1u);
  EXPECT_NE(html.find("<div class=\"comment\"><strong>Comment</strong>\nMia works steadily.\nThe "
                      "third period is still to come.</div>"),
            std::string::npos);
}

// Ben has an average of 60 but no cut-offs: the card's figure and its chart's are the same one.
TEST(ReportCardsTest, AnAverageWithoutALetterIsShownTheSameEverywhere) {
  ReportCardsInput input;
  ReportCardStudent ben;
  ben.result.record_name = "ben";
  ben.result.student_name = "Ben";
  // Under this status the average stands while the letter is missing, so the card must print 60
  // beside "no letter".
  ben.result.status = ResultStatus::kCutoffsUnusable;
  ben.result.final_average = 60;
  ben.result.to_date = 60;
  ben.result.period_averages = {60, std::nullopt, std::nullopt, std::nullopt};
  input.students = {ben};
  // Ben is the whole class here, so the class averages equal his own: 60 for period 1, 60 for the
  // final and nothing for the other periods.
  input.class_statistics = ComputeClassStatistics({ben.result});
  const std::string html = FormatReportCards(input);
  EXPECT_NE(html.find("<td>Final average</td><td class=\"final\">60</td>"), std::string::npos);
  EXPECT_NE(html.find("<td>Letter grade</td><td class=\"final\">no letter</td>"),
            std::string::npos);
  // The expected chart is drawn from figures entered by hand, not taken from the card. The card
  // must contain that SVG character for character, so a chart that left out his final average, or
  // showed another figure, would not be found.
  PeriodComparison comparison;
  comparison.student = {60, std::nullopt, std::nullopt, std::nullopt};
  comparison.whole_class = {60, std::nullopt, std::nullopt, std::nullopt};
  comparison.student_final = 60;
  comparison.class_final = 60;
  EXPECT_NE(html.find(PeriodChartSvg(comparison)), std::string::npos);
}

}  // namespace
}  // namespace mb
