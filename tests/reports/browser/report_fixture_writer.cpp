// Writes the fixture class's report and report cards, and what the printed pages must show, for
// the browser test to render and check.
#include <cstdio>
#include <string>

#include "class/class_statistics.h"
#include "platform/pc/cp437.h"
#include "reports/browser/fixture_class.h"
#include "reports/html_report.h"
#include "reports/report_cards.h"

namespace {

// Replaces the file at path with the bytes of text, and returns true only if opening, writing and
// closing all succeed. Binary mode keeps each "\n" as one byte on Windows too.
bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  // The result is kept rather than returned at once, so a short write still closes the file.
  // Buffered bytes may reach the disk only in fclose, so its failure counts as a failed write.
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// One line per student, tab-separated: name, record name, then the table cells in order.
std::string ExpectedRows(const std::vector<mb::StudentResult>& students) {
  std::string out;
  for (const mb::StudentResult& s : students) {
    std::string cells;
    if (s.status != mb::ResultStatus::kUnreadable && s.layout != mb::WeightLayout::kUnweighted) {
      // A pooled average is stored once for each period of its pool but fills a single table cell,
      // so only the period that starts a pool adds one: kPooled12 with 88, 88, 92, 95 gives 88,
      // 92, 95. An empty period adds nothing, so lines differ in their number of cells.
      for (size_t p = 0; p < 4; ++p) {
        if (mb::PoolStart(s.layout, static_cast<int>(p) + 1) == static_cast<int>(p) + 1 &&
            s.period_averages[p]) {
          cells += "\t" + std::to_string(*s.period_averages[p]);
        }
      }
    }
    const std::string final_text = mb::FinalAverageText(s);
    if (final_text != "-") {
      cells += "\t" + final_text;
    }
    if (s.to_date) {
      cells += "\t" + mb::ToDateText(s);
    }
    const std::string letter = mb::LetterText(s);
    if (letter != "-") {
      cells += "\t" + letter;
    }
    cells += "\t" + std::string(mb::StatusText(s.status));
    out += mb::Cp437ToUtf8(s.student_name) + "\t" + s.record_name + cells + "\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: report_fixture_writer OUTPUT-FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  mb::ClassReportInput report;
  report.class_name = "7B Maths";
  report.date = "14 June 2025";
  report.order = "by name";
  report.students = mb::FixtureResults();
  report.settings = {"Mathematics", "7B", "Ms Ode", "Summer 2025"};
  mb::ReportCardsInput cards;
  cards.class_name = report.class_name;
  cards.date = report.date;
  cards.settings = report.settings;
  // The statistics come from the same results as the class report, so the figures on the cards and
  // in the report describe one class.
  cards.class_statistics = mb::ComputeClassStatistics(report.students);
  cards.students = mb::FixtureClass();
  std::string letters;
  for (size_t i = 0; i < mb::kLetterGrades.size(); ++i) {
    letters += std::string(mb::TrimmedLetter(mb::kLetterGrades[i])) + "\t" +
               std::to_string(cards.class_statistics.letter_counts[i]) + "\n";
  }
  // The && chain stops at the first failure: the files after it are not written, and the exit code
  // is 1.
  const bool ok = WriteText(folder + "/report.html", mb::FormatClassReport(report)) &&
                  WriteText(folder + "/cards.html", mb::FormatReportCards(cards)) &&
                  WriteText(folder + "/rows.tsv", ExpectedRows(report.students)) &&
                  WriteText(folder + "/letters.tsv", letters);
  if (!ok) {
    std::perror(folder.c_str());
    return 1;
  }
  return 0;
}
