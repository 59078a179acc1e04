#include "reports/html_report.h"

#include <gtest/gtest.h>

#include <string>

#include "reports/browser/fixture_class.h"
#include "reports/report_cards.h"

namespace mb {
namespace {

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
  const Case cases[] = {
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
    student.row_averages = {100, 90};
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
  EXPECT_NE(html.find("<strong>8</strong> students: <strong>6</strong> graded, <strong>2</strong> "
                      "not graded (1 weights rejected, 1 unreadable)"),
            std::string::npos);
  // The rows follow the list's order.
  size_t at = 0;
  for (const char* record :
       {"lee", "hostile", "dupont", "zimmer", "ortiz", "low", "weber", "broken"}) {
    const size_t found = html.find(std::string("<td>") + record + "</td>", at);
    ASSERT_NE(found, std::string::npos) << record << " missing or out of order";
    at = found;
  }
  EXPECT_NE(html.find("could not be read: the file holds 40 of the 102 values"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"num\">92</td><td class=\"\">A-</td>"), std::string::npos);
  EXPECT_NE(html.find("Ren\xC3\xA9 Dupont"), std::string::npos);
  // Mean of 73, 92, 82, 96, 74, 54 = 471 / 6.
  EXPECT_NE(html.find("<div class=\"value\">78.5</div>"), std::string::npos);
}

TEST(ClassReportTest, NothingFromARecordBecomesMarkup) {
  ClassReportInput input;
  input.class_name = "x";
  input.students = FixtureResults();
  input.students[0].record_name = "<img src=x>";
  input.students[2].status_detail = "<script>";
  input.students[2].status = ResultStatus::kUnreadable;
  const std::string html = FormatClassReport(input);
  EXPECT_NE(html.find("<td>&lt;b&gt;&amp;&quot;&#39;</td>"), std::string::npos);
  EXPECT_EQ(html.find("<b>&"), std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST(ClassReportTest, IsSelfContained) {
  ClassReportInput input;
  input.students = FixtureResults();
  const std::string html = FormatClassReport(input);
  for (const char* outside : {"<script", "<link", "src=", "href=", "url(", "@import"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(html.find("thead { display: table-header-group; }"), std::string::npos);
  EXPECT_NE(html.find("tr { break-inside: avoid; }"), std::string::npos);
}

TEST(ReportCardsTest, OnePagePerStudentWithTheLetterMarked) {
  ReportCardsInput input;
  input.class_name = "7B";
  input.students = FixtureClass();
  input.class_statistics = ComputeClassStatistics(FixtureResults());
  const std::string html = FormatReportCards(input);
  EXPECT_EQ(Count(html, "<section class=\"card\">"), input.students.size());
  // Six graded cards mark one letter each, in the heading and the cut-off row.
  EXPECT_EQ(Count(html, "<th class=\"mine\">"), 6u);
  EXPECT_EQ(Count(html, "<td class=\"mine\">"), 6u);
  EXPECT_NE(html.find("<th class=\"mine\">A-</th>"), std::string::npos);
  EXPECT_NE(html.find("<h1>&lt;b&gt;&amp;&quot;&#39;</h1>"), std::string::npos);
  EXPECT_NE(html.find("This student's record could not be read"), std::string::npos);
  EXPECT_NE(html.find("periods 1-2 pooled"), std::string::npos);
  EXPECT_NE(html.find("row 1: 100<br>row 2: 90"), std::string::npos);
}

}  // namespace
}  // namespace mb
