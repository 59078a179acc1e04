#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "records/record_file.h"
#include "records/record_history.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// A class folder in a fresh temporary folder: "records/ann.scr" and, in its history folder,
// `others` versions of other students, as a school's folder holds them after a term.
fs::path ClassWithHistory(int others) {
  const fs::path root = fs::temp_directory_path() / ("mb-history-bench-" + std::to_string(others));
  fs::remove_all(root);
  fs::create_directories(root / "records" / "history");
  GradeRecord record;
  record.value[1] = "Avery Chen";
  const std::string bytes = FormatRecordFile(record);
  std::ofstream(root / "records" / "ann.scr", std::ios::binary) << bytes;
  for (int i = 0; i < others; ++i) {
    const RecordVersion version = VersionAt("records/", "s" + std::to_string(i / 20),
                                            int64_t{1'700'000'000} * 1'000'000'000 + i);
    std::ofstream(root / VersionFileName(version), std::ios::binary) << bytes;
  }
  return root;
}

// One save's history step: copy the record into the history and drop its oldest beyond the
// bound (the record's own 20 are reached after the first iterations), with `others` files of
// other students in the folder to list past.
void KeepOneVersion(benchmark::State& state) {
  const fs::path root = ClassWithHistory(static_cast<int>(state.range(0)));
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  GradeRecord record;
  int64_t save = 0;
  for (auto _ : state) {
    // A save that changed the record: one that did not keeps no copy (KeepUnchangedVersion).
    state.PauseTiming();
    record.value[6] = std::to_string(save++ % 100);
    std::ofstream("records/ann.scr", std::ios::binary) << FormatRecordFile(record);
    state.ResumeTiming();
    benchmark::DoNotOptimize(KeepRecordHistory("records/", "ann").ok);
  }
  fs::current_path(previous);
  fs::remove_all(root);
}
BENCHMARK(KeepOneVersion)
    ->Arg(0)
    ->Arg(2'000)
    ->Arg(20'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond);

// A save that changed nothing: the history is listed and the newest version compared, no copy.
void KeepUnchangedVersion(benchmark::State& state) {
  const fs::path root = ClassWithHistory(static_cast<int>(state.range(0)));
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  KeepRecordHistory("records/", "ann");
  for (auto _ : state) {
    benchmark::DoNotOptimize(KeepRecordHistory("records/", "ann").ok);
  }
  fs::current_path(previous);
  fs::remove_all(root);
}
BENCHMARK(KeepUnchangedVersion)->Arg(0)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb
