#include <benchmark/benchmark.h>

#include <string>

#include "grading/field_number.h"
#include "grading/grade_record.h"
#include "records/record_file.h"

namespace mb {
namespace {

GradeRecord TypicalRecord() {
  GradeRecord record;
  record.value[1] = "Avery Chen";
  for (int f = 2; f <= kFieldCount; ++f) {
    record.value[f] = std::to_string(60 + (f * 7) % 40);
  }
  return record;
}

// Splitting a record file as saved into its 102 values.
void ParseSavedRecord(benchmark::State& state) {
  const std::string bytes = FormatRecordFile(TypicalRecord());
  GradeRecord record;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseRecordItems(bytes, record));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ParseSavedRecord);

// A foreign file whose first value is a line of the given size: the split stays linear.
void ParseLongLine(benchmark::State& state) {
  std::string bytes(static_cast<size_t>(state.range(0)), 'x');
  for (int f = 2; f <= kFieldCount; ++f) {
    bytes += ",1";
  }
  GradeRecord record;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseRecordItems(bytes, record));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ParseLongLine)->Range(1 << 10, 1 << 22);

void FormatRecord(benchmark::State& state) {
  const GradeRecord record = TypicalRecord();
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatRecordFile(record));
  }
}
BENCHMARK(FormatRecord);

// Reading a number out of a long text of digits (a foreign file's field).
void FieldNumberOfDigits(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), '9');
  for (auto _ : state) {
    benchmark::DoNotOptimize(RoundToInt16(FieldNumber(text)));
  }
}
BENCHMARK(FieldNumberOfDigits)->Arg(3)->Arg(400)->Arg(1 << 16);

}  // namespace
}  // namespace mb
