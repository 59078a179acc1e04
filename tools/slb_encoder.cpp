#include "tools/slb_encoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "tools/screen_image.h"

namespace mb {
namespace {

constexpr size_t kMaxRunCount = 255;

// Calls `emit(value, length)` for each maximal run of equal bytes.
template <typename Emit>
void ForEachRun(std::span<const uint8_t> plane, Emit emit) {
  size_t i = 0;
  while (i < plane.size()) {
    size_t j = i + 1;
    while (j < plane.size() && plane[j] == plane[i]) {
      ++j;
    }
    emit(plane[i], j - i);
    i = j;
  }
}

// Writes `length` copies of `value` as run items of `run_head` (escape bytes, then count and
// value) where a run is shorter than the literal bytes. `must_run` forces runs even for one
// byte: a byte equal to the escape cannot stand as itself.
void EmitRuns(std::vector<uint8_t>& body, std::span<const uint8_t> run_head, uint8_t value,
              size_t length, bool must_run) {
  const size_t run_bytes = run_head.size() + 2;
  while (length > 0) {
    size_t chunk = length < kMaxRunCount ? length : kMaxRunCount;
    length -= chunk;
    if (!must_run && chunk <= run_bytes) {
      body.insert(body.end(), chunk, value);
      continue;
    }
    body.insert(body.end(), run_head.begin(), run_head.end());
    body.push_back(static_cast<uint8_t>(chunk));
    body.push_back(value);
  }
}

void EncodeHighBitRuns(std::span<const uint8_t> plane, std::vector<uint8_t>& body) {
  ForEachRun(plane, [&](uint8_t value, size_t length) {
    // A run is the value with its high bit set and a count: two bytes, so only three or more
    // equal bytes are worth one.
    while (length > 0) {
      size_t chunk = length < kMaxRunCount ? length : kMaxRunCount;
      length -= chunk;
      if (chunk <= 2) {
        body.insert(body.end(), chunk, value);
      } else {
        body.push_back(static_cast<uint8_t>(value | 0x80));
        body.push_back(static_cast<uint8_t>(chunk));
      }
    }
  });
}

// A byte that never occurs in the plane, the lowest if several.
std::optional<uint8_t> AbsentByte(std::span<const uint8_t> plane) {
  std::array<bool, 256> seen{};
  for (uint8_t b : plane) {
    seen[b] = true;
  }
  for (int b = 0; b < 256; ++b) {
    if (!seen[static_cast<size_t>(b)]) {
      return static_cast<uint8_t>(b);
    }
  }
  return std::nullopt;
}

// A pair (low, high) that never stands side by side in the plane, with high not 0 (else the
// escape word would mean a one-byte escape) and low not equal to high (else a literal low byte
// followed by a run would read as the pair).
std::optional<std::array<uint8_t, 2>> AbsentPair(std::span<const uint8_t> plane) {
  std::vector<bool> seen(size_t{256} * 256, false);
  for (size_t i = 0; i + 1 < plane.size(); ++i) {
    seen[size_t{plane[i]} * 256 + plane[i + 1]] = true;
  }
  for (int high = 1; high < 256; ++high) {
    for (int low = 0; low < 256; ++low) {
      if (low != high && !seen[static_cast<size_t>(low) * 256 + static_cast<size_t>(high)]) {
        return std::array<uint8_t, 2>{static_cast<uint8_t>(low), static_cast<uint8_t>(high)};
      }
    }
  }
  // Only a plane far larger than any screen can hold every one of the 65,025 candidates.
  return std::nullopt;
}

// The body with escape bytes `head` (one byte, or a pair whose high byte is not 0).
std::vector<uint8_t> EscapeBody(std::span<const uint8_t> plane, std::span<const uint8_t> head) {
  std::vector<uint8_t> body(head.begin(), head.end());
  if (head.size() == 1) {
    body.push_back(0);
  }
  ForEachRun(plane, [&](uint8_t value, size_t length) {
    const bool is_escape = head.size() == 1 && value == head[0];
    EmitRuns(body, head, value, length, is_escape);
  });
  return body;
}

void EncodeEscapeRuns(std::span<const uint8_t> plane, std::vector<uint8_t>& body) {
  // A byte the plane lacks makes the smallest body: nothing is forced into a run, and a run
  // costs 3 bytes where a pair's costs 4.
  if (const std::optional<uint8_t> absent = AbsentByte(plane)) {
    const std::array<uint8_t, 1> head = {*absent};
    body = EscapeBody(plane, head);
    return;
  }
  // Every value occurs: a byte that does must stand as runs, which may still beat a pair. The
  // body for each one-byte escape is sized from the runs alone, so only the best is built.
  std::array<size_t, 256> as_bytes{};  // what a value's runs take when it is not the escape
  std::array<size_t, 256> as_runs{};   // what they take when it is
  size_t all_as_bytes = 0;
  ForEachRun(plane, [&](uint8_t value, size_t length) {
    const size_t full_runs = length / kMaxRunCount;
    const size_t rest = length % kMaxRunCount;
    const size_t plain = 3 * full_runs + std::min<size_t>(rest, 3);
    as_bytes[value] += plain;
    as_runs[value] += 3 * (full_runs + (rest > 0 ? 1 : 0));
    all_as_bytes += plain;
  });
  uint8_t best_escape = 0;
  size_t best_size = SIZE_MAX;
  for (int escape = 0; escape < 256; ++escape) {
    const size_t size = 2 + all_as_bytes - as_bytes[static_cast<size_t>(escape)] +
                        as_runs[static_cast<size_t>(escape)];
    if (size < best_size) {
      best_size = size;
      best_escape = static_cast<uint8_t>(escape);
    }
  }
  if (const std::optional<std::array<uint8_t, 2>> pair = AbsentPair(plane)) {
    body = EscapeBody(plane, *pair);
    if (body.size() <= best_size) {
      return;
    }
  }
  const std::array<uint8_t, 1> head = {best_escape};
  body = EscapeBody(plane, head);
}

}  // namespace

bool EncodePlaneWith(std::span<const uint8_t> plane, PlaneMethod method, EncodedPlane& out,
                     std::string& error) {
  if (plane.empty()) {
    error = "a plane needs at least one byte";
    return false;
  }
  out.method = method;
  out.body.clear();
  switch (method) {
    case PlaneMethod::kStored:
      out.body.assign(plane.begin(), plane.end());
      return true;
    case PlaneMethod::kHighBitRuns:
      for (uint8_t b : plane) {
        if (b >= 0x80) {
          error = "method 1 carries only bytes 00h to 7Fh";
          return false;
        }
      }
      EncodeHighBitRuns(plane, out.body);
      return true;
    case PlaneMethod::kEscapeRuns:
      EncodeEscapeRuns(plane, out.body);
      return true;
  }
  error = "unknown method";
  return false;
}

bool EncodePlane(std::span<const uint8_t> plane, EncodedPlane& out, std::string& error) {
  bool found = false;
  for (PlaneMethod method :
       {PlaneMethod::kStored, PlaneMethod::kHighBitRuns, PlaneMethod::kEscapeRuns}) {
    EncodedPlane candidate;
    std::string ignored;
    if (!EncodePlaneWith(plane, method, candidate, ignored)) {
      continue;
    }
    if (!found || candidate.body.size() < out.body.size()) {
      out = std::move(candidate);
      found = true;
    }
  }
  if (!found) {
    error = "a plane needs at least one byte";
    return false;
  }
  if (out.body.size() > kSlbMaxBodyBytes) {
    error = "the plane's body of " + std::to_string(out.body.size()) +
            " bytes does not fit the 16-bit size field";
    return false;
  }
  return true;
}

std::vector<uint8_t> PlaneBytes(const EncodedPlane& plane) {
  std::vector<uint8_t> bytes;
  bytes.reserve(plane.body.size() + 3);
  bytes.push_back(static_cast<uint8_t>(plane.method));
  bytes.push_back(static_cast<uint8_t>(plane.body.size() & 0xFF));
  bytes.push_back(static_cast<uint8_t>((plane.body.size() >> 8) & 0xFF));
  bytes.insert(bytes.end(), plane.body.begin(), plane.body.end());
  return bytes;
}

}  // namespace mb
