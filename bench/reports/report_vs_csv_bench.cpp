// roster --report against roster --csv on one generated class of 10,000 record files: each
// iteration lists the class from its files and writes the output as the command does (the CSV
// through stdio, the report in pieces through a synced temporary file and a rename).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "class/class_listing.h"
#include "class/class_statistics.h"
#include "class/student_results.h"
#include "records/record_file.h"
#include "reports/class_csv.h"
#include "reports/class_report_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStudents = 10000;

// A record of every layout in turn, with scores and cut-offs that spread the letters.
mb::GradeRecord GeneratedRecord(int i) {
  mb::GradeRecord r;
  r.value[1] = "Surname" + std::to_string(i) + ", Given";
  const char* weights[5][4] = {{"10", "20", "30", "40"},
                               {"30", "30", "20", "20"},
                               {"25", "25", "25", "25"},
                               {"", "", "", ""},
                               {"50", "25", "25", ""}};
  for (size_t w = 0; w < 4; ++w) {
    r.value[2 + w] = weights[i % 5][w];
  }
  if (i % 5 == 4) {
    r.value[86] = "Custom";
  }
  for (int f = 6; f <= 85; ++f) {
    if ((f + i) % 4 != 0) {
      r.value[static_cast<size_t>(f)] = std::to_string(40 + (f * 7 + i * 13) % 61);
    }
  }
  const char* cutoffs[] = {"93", "90", "87", "83", "80", "77", "73", "70", "67", "63", "60", "0"};
  for (size_t k = 0; k < 12; ++k) {
    r.value[91 + k] = cutoffs[k];
  }
  return r;
}

// The class folder, made once for both benchmarks and removed at the end of the run.
struct GeneratedClass {
  fs::path folder;
  std::string data_path;

  GeneratedClass() {
    folder = fs::temp_directory_path() /
             ("markbook-bench-class-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder / "records");
    data_path = (folder / "records").string() + "/";
    for (int i = 0; i < kStudents; ++i) {
      std::ofstream(mb::RecordFileName(data_path, "s" + std::to_string(i)), std::ios::binary)
          << mb::FormatRecordFile(GeneratedRecord(i));
    }
  }
  ~GeneratedClass() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

const GeneratedClass& Class() {
  static const GeneratedClass kGenerated;
  return kGenerated;
}

void BM_RosterCsv(benchmark::State& state) {
  const GeneratedClass& generated = Class();
  const std::string out = (generated.folder / "class.csv").string();
  for (auto _ : state) {
    const mb::ClassListing listing = mb::ListClass(generated.data_path);
    const std::string csv = mb::FormatRosterCsv(listing.entries);
    std::FILE* file = std::fopen(out.c_str(), "wb");
    std::fwrite(csv.data(), 1, csv.size(), file);
    std::fclose(file);
    state.counters["bytes"] = static_cast<double>(csv.size());
  }
}
BENCHMARK(BM_RosterCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RosterReport(benchmark::State& state) {
  const GeneratedClass& generated = Class();
  const std::string out = (generated.folder / "report.html").string();
  for (auto _ : state) {
    const mb::ClassListing listing = mb::ListClass(generated.data_path);
    const mb::ClassReportInput head = mb::ClassReportOf({}, "year", "24 December 2026");
    if (!mb::WriteClassReport(out, listing, head).ok) {
      state.SkipWithError("the report could not be written");
      break;
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(out));
  }
}
BENCHMARK(BM_RosterReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the S key computes from the list already loaded: no file is read.
void BM_ClassStatisticsOfListing(benchmark::State& state) {
  const mb::ClassListing listing = mb::ListClass(Class().data_path);
  for (auto _ : state) {
    const mb::ClassStatistics stats = mb::ComputeClassStatistics(mb::StudentResults(listing));
    benchmark::DoNotOptimize(stats.mean);
  }
}
BENCHMARK(BM_ClassStatisticsOfListing)->Unit(benchmark::kMillisecond);

}  // namespace
