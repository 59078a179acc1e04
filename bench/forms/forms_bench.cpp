#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "forms/field_editor.h"
#include "forms/form_moves.h"
#include "forms/form_navigator.h"
#include "platform/pc/console.h"
#include "platform/pc/headless.h"

namespace mb {
namespace {

constexpr int kScriptKeys = 10000;

// Keys a teacher uses inside a name field: typing, moving, inserting and deleting.
std::vector<KeyString> EditorScript() {
  const std::vector<KeyString> cycle = {
      CharKey('m'),
      CharKey('a'),
      ExtendedKey(scan::kIns),
      CharKey('r'),
      ExtendedKey(scan::kLeft),
      ExtendedKey(scan::kDel),
      ExtendedKey(scan::kEnd),
      CharKey(kBackspaceCode),
      ExtendedKey(scan::kCtrlLeft),
      ExtendedKey(scan::kCtrlRight),
      ExtendedKey(scan::kHome),
      ExtendedKey(scan::kIns),
      CharKey(' '),
      CharKey('k'),
      ExtendedKey(scan::kRight),
      ExtendedKey(scan::kCtrlEnd),
  };
  std::vector<KeyString> keys;
  keys.reserve(kScriptKeys + 1);
  while (keys.size() < kScriptKeys) {
    keys.push_back(cycle[keys.size() % cycle.size()]);
  }
  keys.push_back(CharKey(kEnterCode));
  return keys;
}

// The work from one key to the next wait inside the field editor, headless backend included.
void BM_FieldEditorPerKey(benchmark::State& state) {
  const std::vector<KeyString> keys = EditorScript();
  const std::string mask = "A????????????????????????";
  for (auto _ : state) {
    state.PauseTiming();
    InstallHeadless(keys);
    SetCursorPosition(3, 15);
    std::string value = "Mary Smith";
    int16_t cursor = 1;
    KeyString exit_key;
    state.ResumeTiming();
    STRINP(value, mask, cursor, CursorShapes{}, exit_key);
    benchmark::DoNotOptimize(value);
  }
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(keys.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FieldEditorPerKey)->Unit(benchmark::kMillisecond);

// A form laid out like the grade form: a name, weights, eight rows of ten scores, texts beside
// the periods, an adjustment and a row of cut-offs.
struct BenchForm {
  std::vector<std::string> values = std::vector<std::string>(103);
  std::vector<int16_t> rows = std::vector<int16_t>(103);
  std::vector<int16_t> cols = std::vector<int16_t>(103);
  std::vector<std::string> masks = std::vector<std::string>(103);

  BenchForm() {
    Set(1, 3, 15, "A????????????????????????");
    for (int f = 2; f <= 5; ++f) {
      Set(f, 6, 17 + 8 * (f - 2), "999");
    }
    for (int f = 6; f <= 85; ++f) {
      Set(f, 8 + 2 * ((f - 6) / 10), 6 + 5 * ((f - 6) % 10), "999");
    }
    for (int f = 86; f <= 89; ++f) {
      Set(f, 8 + 4 * (f - 86), 59, "A??????????");
    }
    Set(90, 6, 66, "99");
    const int cutoff_cols[] = {4, 9, 15, 21, 26, 32, 38, 43, 49, 55, 60, 66};
    for (int f = 91; f <= 102; ++f) {
      Set(f, 25, cutoff_cols[f - 91], "99");
    }
  }
  void Set(int field, int row, int col, const char* mask) {
    rows[field] = static_cast<int16_t>(row);
    cols[field] = static_cast<int16_t>(col);
    masks[field] = mask;
  }
  FormLayout Layout() const { return FormLayout{102, rows, cols, masks}; }
};

// The row search of Up and Down from every field of the form.
void BM_RowSearchPerMove(benchmark::State& state) {
  const BenchForm form;
  const FormLayout layout = form.Layout();
  const RowRange range = PlacedRowRange(layout);
  for (auto _ : state) {
    for (int f = 1; f <= 102; ++f) {
      benchmark::DoNotOptimize(FieldInNextRow(layout, range, f, -1));
      benchmark::DoNotOptimize(FieldInNextRow(layout, range, f, +1));
    }
  }
  state.counters["per_move"] = benchmark::Counter(
      204.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RowSearchPerMove);

// Whole navigator keys: every key leaves a field, is acted on, and enters the next one.
void BM_NavigatorPerKey(benchmark::State& state) {
  const std::vector<KeyString> cycle = {
      ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), CharKey(kEnterCode),
      ExtendedKey(scan::kUp),   CharKey(kEscCode),        ExtendedKey(scan::kPgDn),
      ExtendedKey(scan::kUp),   ExtendedKey(scan::kPgUp), ExtendedKey(scan::kDown),
  };
  std::vector<KeyString> keys;
  while (keys.size() < kScriptKeys) {
    keys.push_back(cycle[keys.size() % cycle.size()]);
  }
  keys.push_back(ExtendedKey(scan::kF10));
  BenchForm form;
  for (auto _ : state) {
    state.PauseTiming();
    InstallHeadless(keys);
    int16_t field = 6;
    int16_t cursor = 1;
    KeyString exit_key;
    state.ResumeTiming();
    FSINPUT(102, form.values, form.rows, form.cols, form.masks, field, cursor, exit_key);
    benchmark::DoNotOptimize(field);
  }
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(keys.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavigatorPerKey)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb
