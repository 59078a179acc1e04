// The class report of a whole school's year, to set beside the CSV writer on the same class.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "reports/html_report.h"

namespace {

// Every value follows from the index alone, so each run formats the same class. The letter is not
// worked out from the final average: student 1 gets 77 with the second letter.
std::vector<mb::StudentResult> SyntheticClass(int students) {
  std::vector<mb::StudentResult> results;
  results.reserve(static_cast<size_t>(students));
  for (int i = 0; i < students; ++i) {
    mb::StudentResult r;
    r.record_name = "student" + std::to_string(i);
    r.student_name = "Student Surname " + std::to_string(i);
    // Students 0, 50, 100 and so on are rejected, 200 in a class of 10,000; their averages and
    // letter are filled in all the same.
    r.status = i % 50 == 0 ? mb::ResultStatus::kWeightsRejected : mb::ResultStatus::kGraded;
    r.layout = static_cast<mb::WeightLayout>(i % 5);
    for (size_t p = 0; p < 4; ++p) {
      r.period_averages[p] = static_cast<int16_t>(50 + (i * 7 + static_cast<int>(p) * 13) % 50);
    }
    r.row_averages = {80, 90};
    // Runs from 40 to 100; 37 and 61 share no factor, so 61 students in a row get 61 different
    // averages.
    r.final_average = static_cast<int16_t>(40 + (i * 37) % 61);
    r.letter = std::string(mb::kLetterGrades[static_cast<size_t>(i % 12)]);
    results.push_back(r);
  }
  return results;
}

// The class is built before the loop, which keeps that work out of the time.
void BM_FormatClassReport(benchmark::State& state) {
  mb::ClassReportInput input;
  input.class_name = "year";
  input.date = "14 June 2025";
  input.students = SyntheticClass(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string html = mb::FormatClassReport(input);
    bytes = html.size();
    benchmark::DoNotOptimize(html.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FormatClassReport)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
