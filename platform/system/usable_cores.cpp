#include "platform/system/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "platform/system/system_calls.h"

namespace mb {

int UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (ActiveSystemCalls().sched_getaffinity(0, sizeof cores, &cores) == 0) {
    return std::max(1, CPU_COUNT(&cores));
  }
  // No mask to read: every core the machine has.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace mb
