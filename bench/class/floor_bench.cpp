// The class against its floor, in one run: a plain loop making roster's own calls per record
// (openat on the open folder, fstat, one read, close) on one thread and on as many as roster
// uses, beside roster --csv and roster's first full frame at 10,000 and 100,000 records; a sort
// toggle and a find keystroke at 10,000 and 100,000; the heap's peak of a roster run, of --csv
// and of --report per record. Run it pinned (taskset) to see roster on the cores it is given.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_class_folder.h"
#include "class/class_find.h"
#include "class/class_listing.h"
#include "class/class_order.h"
#include "heap_meter.h"
#include "platform/pc/headless.h"
#include "platform/pc/key_string.h"
#include "reports/class_csv.h"
#include "reports/class_report_file.h"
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

// The names of the record files, as roster lists them once.
std::vector<std::string> RecordFiles(int folder_fd) {
  std::vector<std::string> names;
  DIR* folder = fdopendir(dup(folder_fd));
  for (const dirent* item = readdir(folder); item != nullptr; item = readdir(folder)) {
    const std::string_view name = item->d_name;
    if (name.size() > 4 && name.ends_with(".scr")) {
      names.emplace_back(name);
    }
  }
  closedir(folder);
  return names;
}

// roster's calls for one stretch of the records, and nothing else.
size_t ReadStretch(int folder_fd, const std::vector<std::string>& names, size_t first,
                   size_t last) {
  char buffer[65536];
  size_t total = 0;
  for (size_t i = first; i < last; ++i) {
    const int fd = openat(folder_fd, names[i].c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
      continue;
    }
    const ssize_t n = read(fd, buffer, sizeof buffer);
    total += n > 0 ? static_cast<size_t>(n) : 0;
    close(fd);
  }
  return total;
}

// The floor: the folder opened and listed once, then each record's four calls, split into
// stretches over `threads` threads as roster splits them.
size_t FloorLoop(const char* folder_name, size_t threads) {
  const int folder_fd = open(folder_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::vector<std::string> names = RecordFiles(folder_fd);
  const size_t stretch = (names.size() + threads - 1) / threads;
  std::vector<size_t> totals(threads);
  std::vector<std::thread> workers;
  for (size_t t = 1; t < threads; ++t) {
    workers.emplace_back([&, t] {
      totals[t] =
          ReadStretch(folder_fd, names, t * stretch, std::min(names.size(), (t + 1) * stretch));
    });
  }
  totals[0] = ReadStretch(folder_fd, names, 0, std::min(names.size(), stretch));
  for (std::thread& worker : workers) {
    worker.join();
  }
  close(folder_fd);
  size_t total = 0;
  for (const size_t t : totals) {
    total += t;
  }
  return total;
}

// The threads roster takes for `records` records on the cores this process may use.
size_t RosterThreads(int records) {
  return ClassWorkerCount(static_cast<size_t>(records));
}

// threads 0: as many as roster takes; 1: one.
void BM_Floor(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const InClass in_class(records);
  const size_t threads = state.range(1) == 0 ? RosterThreads(records) : 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloorLoop("records", threads));
  }
  state.counters["threads"] = static_cast<double>(threads);
}

// roster --csv: the listing, the CSV and its write (to /dev/null).
void BM_Csv(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  std::FILE* out = std::fopen("/dev/null", "wb");
  for (auto _ : state) {
    const ClassListing listing = ListClass("records/");
    const std::string csv = FormatRosterCsv(listing.entries);
    std::fwrite(csv.data(), 1, csv.size(), out);
  }
  std::fclose(out);
  state.counters["threads"] = static_cast<double>(RosterThreads(static_cast<int>(state.range(0))));
}

// roster from its start to its first full frame on the headless console, then Q.
void BM_FirstFrame(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  RosterOptions options;
  for (auto _ : state) {
    InstallHeadless({CharKey('q')});
    const RosterEnd end = RunRoster(options);
    benchmark::DoNotOptimize(end.kind);
  }
}

// One press of o (the next key) or O (the order turned round) on the loaded class, as the keys
// do it: sorted from the order before, the selection kept.
void BM_SortToggle(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  ClassListing listing = ListClass("records/");
  const bool reverse = state.range(1) != 0;
  for (auto _ : state) {
    RosterOrder order = listing.order;
    if (reverse) {
      order.reversed = !order.reversed;
    } else {
      order = {NextOrderKey(order.key), false};
    }
    SortListing(listing, order);
    benchmark::DoNotOptimize(listing.entries.data());
  }
}

// One keystroke of a find that matches nobody: the whole class searched once, over the names
// folded when the find began (/), as the find does.
void BM_FindKeystroke(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  const ClassListing listing = ListClass("records/");
  const FindIndex index = MakeFindIndex(listing.entries);
  const std::string text = "qxzvw";
  size_t length = 0;
  for (auto _ : state) {
    length = length % text.size() + 1;
    benchmark::DoNotOptimize(
        FindEntry(index, std::string_view(text).substr(0, length), 0, FindDirection::kForward));
  }
}

// F3 (find next) that matches nobody: one search of the list itself, as it stands.
void BM_FindNext(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  const ClassListing listing = ListClass("records/");
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindEntry(listing.entries, "qxzvw", 1, FindDirection::kForward));
  }
}

// What / costs before the first keystroke: the names folded once.
void BM_FindBegin(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  const ClassListing listing = ListClass("records/");
  for (auto _ : state) {
    benchmark::DoNotOptimize(MakeFindIndex(listing.entries).folded.data());
  }
}

// The bytes of the record files, per record, to weigh the heap against.
double FileBytesPerRecord(int records) {
  size_t total = 0;
  for (const auto& file : std::filesystem::directory_iterator("records")) {
    total += file.file_size();
  }
  return static_cast<double>(total) / records;
}

// The heap's peak over `run`, per record, from what was live before it.
template <typename Run>
void CountPeak(benchmark::State& state, Run run) {
  const int records = static_cast<int>(state.range(0));
  const InClass in_class(records);
  size_t peak = 0;
  for (auto _ : state) {
    const size_t before = LiveHeapBytes();
    ResetPeakHeapBytes();
    run();
    peak = PeakHeapBytes() - before;
  }
  state.counters["peak_bytes_per_record"] = static_cast<double>(peak) / records;
  state.counters["file_bytes_per_record"] = FileBytesPerRecord(records);
}

void BM_PeakRoster(benchmark::State& state) {
  CountPeak(state, [] {
    InstallHeadless({CharKey('q')});
    benchmark::DoNotOptimize(RunRoster(RosterOptions()).kind);
  });
}

void BM_PeakCsv(benchmark::State& state) {
  CountPeak(state, [] {
    std::FILE* out = std::fopen("/dev/null", "wb");
    const ClassListing listing = ListClass("records/");
    const std::string csv = FormatRosterCsv(listing.entries);
    std::fwrite(csv.data(), 1, csv.size(), out);
    std::fclose(out);
  });
}

void BM_PeakReport(benchmark::State& state) {
  const std::string path = std::filesystem::temp_directory_path() / "markbook-bench-report.html";
  CountPeak(state, [&path] {
    const ClassListing listing = ListClass("records/");
    const ClassReportInput head = ClassReportOf(ClassListing(), "year", "25 December 2026");
    benchmark::DoNotOptimize(WriteClassReport(path, listing, head).ok);
  });
  std::filesystem::remove(path);
}

BENCHMARK(BM_Floor)
    ->ArgNames({"records", "threads"})
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Csv)
    ->ArgName("records")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FirstFrame)
    ->ArgName("records")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SortToggle)
    ->ArgNames({"records", "reverse"})
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindKeystroke)
    ->ArgName("records")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNext)->ArgName("records")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBegin)->ArgName("records")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRoster)
    ->ArgName("records")
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakCsv)
    ->ArgName("records")
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakReport)
    ->ArgName("records")
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::bench
