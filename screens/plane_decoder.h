#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace mb {

// What decoding one plane found.
struct PlaneDecode {
  bool ok = false;          // false: the plane is malformed (see below)
  size_t next_offset = 0;   // offset in `source` just after the plane
  size_t bytes_output = 0;  // bytes the plane decoded to
};

// Decodes the plane that starts at the method byte source[0] into every second byte of
// `destination`, starting at destination[0], writing at most `max_output` bytes. Fails (ok false)
// when the head or body reaches past `source`, the body is empty, a run or escape reaches past the
// body, or the output would exceed `max_output`. Never reads or writes outside the two spans.
PlaneDecode DecodePlane(std::span<const uint8_t> source, std::span<uint8_t> destination,
                        size_t max_output);

}  // namespace mb
