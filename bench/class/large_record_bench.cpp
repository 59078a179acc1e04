// A large record's peak heap while it loads, against its size on disk: the record is read in
// pieces into values reserved to their length, so the file is never held whole beside them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "heap_meter.h"
#include "records/record_as_loaded.h"
#include "records/record_file.h"

namespace mb::bench {
namespace {

constexpr size_t kLargeBytes = size_t{40} << 20;

// A 40 MiB record file: with range 1 one value holds nearly all of it, with range 102 the bytes
// are spread evenly over every value.
std::string WriteLargeRecord(int spread_over) {
  GradeRecord record;
  const size_t each = kLargeBytes / static_cast<size_t>(spread_over);
  for (int field = 1; field <= kFieldCount; ++field) {
    record.value[field] = field <= spread_over ? std::string(each, 'n') : std::string("1");
  }
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("markbook-bench-large-" + std::to_string(spread_over) + ".scr"))
                               .string();
  std::ofstream(path, std::ios::binary) << FormatRecordFile(record);
  return path;
}

void BM_LoadLargeRecord(benchmark::State& state) {
  const std::string path = WriteLargeRecord(static_cast<int>(state.range(0)));
  const auto file_bytes = static_cast<double>(std::filesystem::file_size(path));
  double peak_ratio = 0;
  for (auto _ : state) {
    const size_t before = LiveHeapBytes();
    ResetPeakHeapBytes();
    {
      GradeRecord record;
      benchmark::DoNotOptimize(LoadRecord("", path.substr(0, path.size() - 4), record).ok);
      peak_ratio = static_cast<double>(PeakHeapBytes() - before) / file_bytes;
    }
  }
  state.counters["peak_heap_per_file_byte"] = peak_ratio;
  std::filesystem::remove(path);
}

// The same load for editing, as MARKBOOK and the sheet load a record they may save: the values
// and what a save compares with (a digest, for a record this large).
void BM_LoadLargeRecordForEditing(benchmark::State& state) {
  const std::string path = WriteLargeRecord(static_cast<int>(state.range(0)));
  const auto file_bytes = static_cast<double>(std::filesystem::file_size(path));
  double peak_ratio = 0;
  double kept_ratio = 0;
  for (auto _ : state) {
    const size_t before = LiveHeapBytes();
    ResetPeakHeapBytes();
    {
      GradeRecord record;
      RecordAsLoaded loaded;
      benchmark::DoNotOptimize(
          LoadRecordForEditing("", path.substr(0, path.size() - 4), record, loaded).ok);
      peak_ratio = static_cast<double>(PeakHeapBytes() - before) / file_bytes;
      kept_ratio = static_cast<double>(LiveHeapBytes() - before) / file_bytes;
    }
  }
  state.counters["peak_heap_per_file_byte"] = peak_ratio;
  state.counters["kept_heap_per_file_byte"] = kept_ratio;
  std::filesystem::remove(path);
}

// Formatting the save text of the same record: its peak beside the record it formats.
void BM_FormatLargeRecord(benchmark::State& state) {
  const std::string path = WriteLargeRecord(static_cast<int>(state.range(0)));
  GradeRecord record;
  LoadRecord("", path.substr(0, path.size() - 4), record);
  const auto file_bytes = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
  double peak_ratio = 0;
  for (auto _ : state) {
    const size_t before = LiveHeapBytes();
    ResetPeakHeapBytes();
    const std::string text = FormatRecordFile(record);
    benchmark::DoNotOptimize(text.data());
    peak_ratio = static_cast<double>(PeakHeapBytes() - before) / file_bytes;
  }
  state.counters["peak_heap_per_file_byte"] = peak_ratio;
}

BENCHMARK(BM_LoadLargeRecord)->Arg(1)->Arg(102)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargeRecordForEditing)->Arg(1)->Arg(102)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatLargeRecord)->Arg(1)->Arg(102)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::bench
