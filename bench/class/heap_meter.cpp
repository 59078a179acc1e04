// Replaces operator new and delete for this benchmark program, to weigh what the code under
// measure holds at its peak (the usable size of each block, as malloc sees it).
#include "heap_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace mb::bench {
namespace {

std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

void* Take(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  const size_t live = g_live.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
  size_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return block;
}

void Give(void* block) {
  if (block != nullptr) {
    g_live.fetch_sub(malloc_usable_size(block));
    std::free(block);
  }
}

}  // namespace

size_t LiveHeapBytes() {
  return g_live.load();
}

size_t PeakHeapBytes() {
  return g_peak.load();
}

void ResetPeakHeapBytes() {
  g_peak.store(g_live.load());
}

}  // namespace mb::bench

void* operator new(size_t size) {
  return mb::bench::Take(size);
}
void* operator new[](size_t size) {
  return mb::bench::Take(size);
}
void operator delete(void* block) noexcept {
  mb::bench::Give(block);
}
void operator delete[](void* block) noexcept {
  mb::bench::Give(block);
}
void operator delete(void* block, size_t) noexcept {
  mb::bench::Give(block);
}
void operator delete[](void* block, size_t) noexcept {
  mb::bench::Give(block);
}
