// The class list against the plain loop that only opens, reads and closes the same files: the
// listing, the first full frame of a headless roster run and the CSV, at 10,000 and 100,000
// records; and sorting, finding and the statistics at 10,000.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_class_folder.h"
#include "class/class_find.h"
#include "class/class_listing.h"
#include "class/class_order.h"
#include "class/class_statistics.h"
#include "class/student_result.h"
#include "class/student_results.h"
#include "heap_meter.h"
#include "platform/pc/headless.h"
#include "platform/pc/key_string.h"
#include "reports/class_csv.h"
#include "roster/roster_run.h"

namespace mb::bench {
namespace {

// Enters the class folder of `count` records for the life of the object.
struct InClass {
  explicit InClass(int count) : before(std::filesystem::current_path()) {
    std::filesystem::current_path(BenchClassFolder(count));
  }
  ~InClass() { std::filesystem::current_path(before); }
  std::filesystem::path before;
};

// What a C program does at the least: list the folder, then open, read and close every file.
size_t PlainLoop(const char* folder_name) {
  char buffer[65536];
  size_t total = 0;
  DIR* folder = opendir(folder_name);
  const int folder_fd = dirfd(folder);
  for (struct dirent* item = readdir(folder); item != nullptr; item = readdir(folder)) {
    if (item->d_name[0] == '.') {
      continue;
    }
    const int fd = openat(folder_fd, item->d_name, O_RDONLY);
    const ssize_t n = read(fd, buffer, sizeof buffer);
    total += n > 0 ? static_cast<size_t>(n) : 0;
    close(fd);
  }
  closedir(folder);
  return total;
}

void BM_PlainLoop(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainLoop("records"));
  }
}

// With workers 0 as many threads as ListClass picks itself, with 1 a single thread.
void BM_ListClass(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  const int workers = static_cast<int>(state.range(1));
  for (auto _ : state) {
    ClassListing listing = ListClass("records/", workers);
    benchmark::DoNotOptimize(listing.entries.data());
  }
  // What the listing holds per record, measured once outside the timed loop.
  const size_t before = LiveHeapBytes();
  ClassListing listing = ListClass("records/");
  state.counters["bytes_per_record"] =
      static_cast<double>(LiveHeapBytes() - before) / static_cast<double>(state.range(0));
}

// roster from its start to its first full frame on the headless console, then Q.
void BM_RosterFirstFrame(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  RosterOptions options;
  for (auto _ : state) {
    InstallHeadless({CharKey('q')});
    const RosterEnd end = RunRoster(options);
    benchmark::DoNotOptimize(end.kind);
  }
  state.counters["frames"] = Headless().present_count;
}

// roster --csv less the write to standard output.
void BM_RosterCsv(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const ClassListing listing = ListClass("records/");
    const std::string csv = FormatRosterCsv(listing.entries);
    benchmark::DoNotOptimize(csv.data());
  }
}

// The 10,000-record listing, shuffled, for the in-memory benchmarks.
std::vector<RosterEntry> ShuffledClass() {
  const InClass in_class(10000);
  ClassListing listing = ListClass("records/");
  std::mt19937 random(11);
  std::shuffle(listing.entries.begin(), listing.entries.end(), random);
  return std::move(listing.entries);
}

void BM_Sort(benchmark::State& state) {
  const std::vector<RosterEntry> shuffled = ShuffledClass();
  const RosterOrder order{static_cast<OrderKey>(state.range(0)), state.range(1) != 0};
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<RosterEntry> entries = shuffled;
    state.ResumeTiming();
    SortRoster(entries, order);
    benchmark::DoNotOptimize(entries.data());
  }
}

// Making the name keys from scratch, once for each entry, as the listing does.
void BM_NameKeys(benchmark::State& state) {
  std::vector<RosterEntry> entries = ShuffledClass();
  for (auto _ : state) {
    for (RosterEntry& entry : entries) {
      entry.name_key.clear();
    }
    MakeNameKeys(entries);
    benchmark::DoNotOptimize(entries.data());
  }
}

// Typing a five-letter text that nothing matches: five scans of the whole class.
void BM_FindTyped(benchmark::State& state) {
  const std::vector<RosterEntry> entries = ShuffledClass();
  const std::string text = "qxzvw";
  for (auto _ : state) {
    for (size_t length = 1; length <= text.size(); ++length) {
      benchmark::DoNotOptimize(
          FindEntry(entries, std::string_view(text).substr(0, length), 0, FindDirection::kForward));
    }
  }
}

void BM_Statistics(benchmark::State& state) {
  std::vector<StudentResult> students;
  for (const RosterEntry& entry : ShuffledClass()) {
    students.push_back(StudentResultOf(entry));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeClassStatistics(students));
  }
}

BENCHMARK(BM_PlainLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListClass)
    ->ArgNames({"records", "workers"})
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RosterFirstFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RosterCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)
    ->ArgNames({"key", "reversed"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTyped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::bench
