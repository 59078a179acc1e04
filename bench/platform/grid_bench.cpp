#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"

namespace mb {
namespace {

// Writing a whole screen of text row by row, as a form repaint does.
void BM_WriteFullScreen(benchmark::State& state) {
  InstallHeadless();
  const std::string row(kScreenCols, 'x');
  for (auto _ : state) {
    for (int r = 1; r <= kScreenRows; ++r) {
      WriteTextAt(r, 1, row);
    }
    benchmark::DoNotOptimize(CellCharacter(25, 80));
  }
  state.SetItemsProcessed(state.iterations() * kScreenRows * kScreenCols);
}
BENCHMARK(BM_WriteFullScreen);

// Storing a whole page of cells at once, as a stored screen is painted.
void BM_StoreFullPage(benchmark::State& state) {
  InstallHeadless();
  const std::vector<uint8_t> page(kVideoPageBytes, 0x1F);
  for (auto _ : state) {
    StoreVideoBytes(0, page.data(), page.size());
    benchmark::DoNotOptimize(CellAttribute(1, 1));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kVideoPageBytes));
}
BENCHMARK(BM_StoreFullPage);

// One key through the headless keyboard: fed, then polled.
void BM_KeyRoundTrip(benchmark::State& state) {
  InstallHeadless();
  for (auto _ : state) {
    FeedKeys({ExtendedKey(scan::kDown)});
    benchmark::DoNotOptimize(PollKey());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyRoundTrip);

}  // namespace
}  // namespace mb
