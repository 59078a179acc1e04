#pragma once

namespace mb {

// The cores this process may run on (its CPU affinity mask, as taskset sets it), at least 1.
int UsableCores();

}  // namespace mb
