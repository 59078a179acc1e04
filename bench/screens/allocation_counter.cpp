// Replaces the global operator new so that a benchmark can show that a display allocates nothing.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) {
    std::abort();  // a benchmark has no use for recovering from exhausted memory
  }
  return memory;
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, size_t) noexcept {
  std::free(memory);
}

namespace mb::bench {

long AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}

}  // namespace mb::bench
