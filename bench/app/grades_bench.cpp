#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "app/grades.h"
#include "app/letter_grade.h"
#include "grading/grade_record.h"
#include "platform/pc/console.h"
#include "platform/pc/headless.h"

namespace mb {
namespace {

// A record with every field filled: 80 scores, the weights, the adjustment and the cut-offs.
GradeRecord FullRecord(const std::array<const char*, 4>& weights, const char* field86) {
  GradeRecord record;
  record.value[1] = "Ann Example";
  for (int i = 0; i < 4; ++i) {
    record.value[2 + i] = weights[i];
  }
  for (int f = 6; f <= 85; ++f) {
    record.value[f] = std::to_string(60 + (f * 7) % 40);
  }
  for (int f = 86; f <= 89; ++f) {
    record.value[f] = "Term";
  }
  record.value[86] = field86;
  record.value[90] = std::string("3");
  const char* cutoffs[] = {"90", "87", "83", "80", "77", "73", "70", "67", "63", "60", "57", "50"};
  for (int k = 0; k < 12; ++k) {
    record.value[91 + k] = cutoffs[k];
  }
  return record;
}

// One accepted pass of the form step: the averages, the final average and the letter grade.
void GradePass(benchmark::State& state, GradeRecord record) {
  InstallHeadless();
  SetTextColours(15, 1);
  for (auto _ : state) {
    int16_t final_average = 0;
    if (!ComputeGrades(record, final_average)) {
      state.SkipWithError("the weights were rejected");
      break;
    }
    ShowFinalGrade(final_average, record);
    benchmark::DoNotOptimize(CellCharacter(3, 52));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GradePassFourPeriods(benchmark::State& state) {
  GradePass(state, FullRecord({"40", "30", "20", "10"}, "Term"));
}
BENCHMARK(BM_GradePassFourPeriods);

void BM_GradePassCustom(benchmark::State& state) {
  GradePass(state, FullRecord({"50", "25", "25", "10"}, "Custom"));
}
BENCHMARK(BM_GradePassCustom);

// The pure computation the roster program runs once per student.
void BM_EvaluateGrades(benchmark::State& state) {
  const GradeRecord record = FullRecord({"40", "30", "20", "10"}, "Term");
  for (auto _ : state) {
    const GradeEvaluation e = EvaluateGrades(record);
    benchmark::DoNotOptimize(LetterGrade(AdjustedAverage(e.final_average, record), record));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateGrades);

}  // namespace
}  // namespace mb
