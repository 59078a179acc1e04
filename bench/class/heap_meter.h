#pragma once

#include <cstddef>

namespace mb::bench {

// The bytes operator new has handed out and not yet had back.
size_t LiveHeapBytes();

// The most LiveHeapBytes has been since the last ResetPeakHeapBytes.
size_t PeakHeapBytes();

// Starts a new peak from the bytes live now.
void ResetPeakHeapBytes();

}  // namespace mb::bench
