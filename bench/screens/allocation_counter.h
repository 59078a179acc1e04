#pragma once

namespace mb::bench {

// How many times operator new has run in this program so far.
long AllocationCount();

}  // namespace mb::bench
