// Time and allocations of displaying stored screens, and the compression of the real library.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "bench_library.h"
#include "platform/pc/headless.h"
#include "screens/adapter_info.h"
#include "screens/display_screen.h"
#include "screens/screen_cells.h"
#include "screens/screen_library.h"

namespace {

// On failure the error is recorded in `state`, which keeps a later benchmark loop from running its
// body. The code after such a loop would still run, so callers leave as soon as this returns
// false.
bool OpenLibrary(const std::string& path, benchmark::State& state) {
  int16_t status = 0;
  // The name handed over is one character longer than the path: it ends with a zero byte of its
  // own.
  mb::OpenScreenLibrary(path + '\0', status);
  if (status != 0) {
    state.SkipWithError(("cannot open " + path + ": status " + std::to_string(status)).c_str());
    return false;
  }
  return true;
}

bool OpenRealLibrary(benchmark::State& state) {
  const std::string path = mb::bench::RealLibraryPath();
  if (path.empty()) {
    state.SkipWithError(
        "the real library is missing: build markbook_slb or set MARKBOOK_SLB to markbook.slb");
    return false;
  }
  return OpenLibrary(path, state);
}

// Displays one screen over and over; reports allocations per display.
void TimeDisplays(benchmark::State& state, int16_t n) {
  int16_t status = 0;
  // One display before the timed loop shows whether screen n can be displayed at all, and keeps
  // what only a first display does out of both the timing and the allocation count.
  mb::DisplayScreen(0, 0, n, status);
  if (status != 0) {
    state.SkipWithError(
        ("screen " + std::to_string(n) + ": status " + std::to_string(status)).c_str());
    return;
  }
  const long allocations_before = mb::bench::AllocationCount();
  for (auto _ : state) {
    mb::DisplayScreen(0, 0, n, status);
    benchmark::DoNotOptimize(status);
  }
  // The difference covers the loop alone and is shared out over its iterations: 3000 more
  // allocations after 1000 iterations are reported as 3.
  state.counters["allocs_per_display"] =
      static_cast<double>(mb::bench::AllocationCount() - allocations_before) /
      static_cast<double>(state.iterations());
}

// Search, read, decode and paint of screen n of the generated library.
void BM_DisplayRealScreen(benchmark::State& state) {
  mb::InstallHeadless();
  if (OpenRealLibrary(state)) {
    TimeDisplays(state, static_cast<int16_t>(state.range(0)));
  }
}
// The argument is the screen number. One the library lacks is reported as an error for that
// argument, and the others still run.
BENCHMARK(BM_DisplayRealScreen)->DenseRange(1, 25)->Unit(benchmark::kMicrosecond);

// Decode and paint only, from the screen's data already in memory.
void BM_DecodeAndPaintRealScreen(benchmark::State& state) {
  mb::InstallHeadless();
  if (!OpenRealLibrary(state)) {
    return;
  }
  int32_t size_bytes = 0;
  int16_t status = 0;
  // The order matters: the find sets size_bytes, which the read needs, and a screen not found
  // skips the read. The comma expression runs the read first and then tests the status it set.
  if (!mb::FindScreenRecord(static_cast<int16_t>(state.range(0)), size_bytes) ||
      (mb::ReadScreenData(size_bytes, status), status != 0)) {
    state.SkipWithError("screen not in the library");
    return;
  }
  // The timed loop decodes from this copy, so it neither reads the library nor depends on the
  // shared data buffer. The array has the buffer's full size; the span below limits the decoder to
  // the bytes of this screen.
  std::array<uint8_t, mb::kDataBufferBytes> data{};
  std::copy_n(mb::ScreenDataBuffer().begin(), size_bytes, data.begin());
  const std::span<const uint8_t> screen(data.data(), static_cast<size_t>(size_bytes));
  const mb::AdapterInfo& adapter = mb::CurrentAdapter();
  // One buffer serves every call of this function, so it takes no stack space and its making is
  // not timed.
  static mb::CellBuffer cells;
  mb::ScreenPlacement placement;
  for (auto _ : state) {
    status = mb::DecodeScreen(screen, 0, 0, adapter, cells, placement);
    mb::PaintCells(cells, placement, adapter);
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(BM_DecodeAndPaintRealScreen)->DenseRange(1, 25)->Unit(benchmark::kMicrosecond);

// A full 80 x 25 screen stored with method 0, 1 or 2 (argument), in a library made here.
void BM_DisplaySyntheticScreen(benchmark::State& state) {
  mb::InstallHeadless();
  // The benchmark library calls this function for each argument and may call it again to settle
  // the iteration count. Being static, the path is made once and the file written once.
  static const std::string kPath = mb::bench::WriteTemporaryLibrary(mb::bench::SyntheticLibrary());
  if (OpenLibrary(kPath, state)) {
    // Screens are numbered from 1 and methods from 0, so argument 2 displays screen 3.
    TimeDisplays(state, static_cast<int16_t>(state.range(0) + 1));
  }
}
BENCHMARK(BM_DisplaySyntheticScreen)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The real library's size against its raw cells, overall and per plane method.
void BM_RealLibraryCompression(benchmark::State& state) {
  mb::InstallHeadless();
  if (!OpenRealLibrary(state)) {
    return;
  }
  std::array<double, 3> encoded_bytes{};
  std::array<double, 3> decoded_bytes{};
  double raw_cell_bytes = 0;
  int screens = 0;
  for (auto _ : state) {
    // The totals start again in each iteration, so they describe one pass over the library however
    // many are run.
    encoded_bytes.fill(0);
    decoded_bytes.fill(0);
    raw_cell_bytes = 0;
    screens = 0;
    // There is no count of screens to go by: the walk ends at the first number not found, or at a
    // screen that cannot be read or is too short.
    for (int16_t n = 1;; ++n) {
      int32_t size_bytes = 0;
      int16_t status = 0;
      if (!mb::FindScreenRecord(n, size_bytes)) {
        break;
      }
      mb::ReadScreenData(size_bytes, status);
      // The five leading bytes must be there, because data[2] to data[4] are read below without a
      // further check.
      if (status != 0 || size_bytes < 5) {
        break;
      }
      const std::span<const uint8_t> data = mb::ScreenDataBuffer().first(size_bytes);
      // The product of the two dimensions is the decoded size of one plane, at one byte a cell: 80
      // x 25 gives 2000.
      const auto plane_bytes = static_cast<double>(data[2] * data[3]);
      // A nonzero fifth byte means that 20 more bytes stand before the first plane.
      size_t at = data[4] != 0 ? 25 : 5;
      for (int plane = 0; plane < 2 && at + 3 <= data.size(); ++plane) {
        // Methods above 2 are counted with method 2, which keeps the index inside the
        // three-element totals.
        const size_t method = std::min<size_t>(data[at], 2);
        // A plane starts with its method and a two-byte body length, low byte first. Length bytes
        // 0x10 and 0x02 give 16 + 512 = 528, so the plane counts as 531 bytes and the next one
        // starts 531 bytes further on.
        const size_t body = data[at + 1] | size_t{data[at + 2]} << 8;
        encoded_bytes[method] += static_cast<double>(3 + body);
        decoded_bytes[method] += plane_bytes;
        at += 3 + body;
      }
      raw_cell_bytes += 2 * plane_bytes;
      ++screens;
    }
  }
  const std::string path = mb::bench::RealLibraryPath();
  state.counters["screens"] = screens;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.counters["raw_cell_bytes"] = raw_cell_bytes;
  state.counters["file_per_raw"] = state.counters["file_bytes"] / raw_cell_bytes;
  static constexpr const char* kPlaneBytesKeys[] = {"m0_plane_bytes", "m1_plane_bytes",
                                                    "m2_plane_bytes"};
  static constexpr const char* kRatioKeys[] = {"m0_ratio", "m1_ratio", "m2_ratio"};
  for (size_t method = 0; method < 3; ++method) {
    state.counters[kPlaneBytesKeys[method]] = encoded_bytes[method];
    // A ratio below 1 means the method saved space: 1500 bytes stored for 2000 decoded give 0.75.
    // A method that no plane uses gets 0 instead of a division by zero.
    state.counters[kRatioKeys[method]] =
        decoded_bytes[method] > 0 ? encoded_bytes[method] / decoded_bytes[method] : 0;
  }
}
BENCHMARK(BM_RealLibraryCompression)->Iterations(1);

}  // namespace
