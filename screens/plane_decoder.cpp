/*
 * Decodes one plane of a stored screen into every second byte of a destination. DecodePlane reads
 * a three-byte head, cuts out the body and hands it to one of three decoders, which share
 * PlaneOutput for the position and the limit. A malformed plane ends with ok false, but bytes
 * written before the failure stay in the destination.
 */
#include "screens/plane_decoder.h"

#include <algorithm>

namespace mb {
namespace {

// Writes output bytes into every second byte of the destination, refusing any past the limit.
struct PlaneOutput {
  uint8_t* destination;
  size_t limit;
  size_t count = 0;

  bool Repeat(uint8_t value, size_t times) {
    // Compared by subtraction: count never passes limit, so this cannot wrap.
    if (times > limit - count) {
      return false;
    }
    for (size_t i = 0; i < times; ++i) {
      destination[2 * (count + i)] = value;
    }
    count += times;
    return true;
  }
};

bool DecodeStored(std::span<const uint8_t> body, PlaneOutput& out) {
  if (body.size() > out.limit) {
    return false;
  }
  for (const uint8_t byte : body) {
    out.destination[2 * out.count++] = byte;
  }
  return true;
}

bool DecodeHighBitRuns(std::span<const uint8_t> body, PlaneOutput& out) {
  for (size_t i = 0; i < body.size();) {
    const uint8_t byte = body[i];
    if (byte < 0x80) {
      if (!out.Repeat(byte, 1)) {
        return false;
      }
      i += 1;
      continue;
    }
    // A byte from 0x80 up carries the value in its low seven bits, and the next byte is the count:
    // 0xC1 0x05 gives five bytes of 0x41.
    if (i + 1 >= body.size() || !out.Repeat(byte - 0x80, body[i + 1])) {
      return false;
    }
    i += 2;
  }
  return true;
}

bool DecodeEscapeRuns(std::span<const uint8_t> body, PlaneOutput& out) {
  if (body.size() < 2) {
    return false;
  }
  const uint8_t escape_low = body[0];
  const uint8_t escape_high = body[1];
  // A zero second byte means a one-byte escape, yet the data still starts at index 2.
  const size_t escape_bytes = escape_high == 0 ? 1 : 2;
  for (size_t i = 2; i < body.size();) {
    const bool at_escape = escape_bytes == 1 ? body[i] == escape_low
                                             : i + 1 < body.size() && body[i] == escape_low &&
                                                   body[i + 1] == escape_high;
    if (!at_escape) {
      if (!out.Repeat(body[i], 1)) {
        return false;
      }
      i += 1;
      continue;
    }
    // The count follows the escape, then the value: with 0x1B as a one-byte escape, 0x1B 0x04 0x20
    // gives four bytes of 0x20.
    const size_t count_at = i + escape_bytes;
    if (count_at + 1 >= body.size() || !out.Repeat(body[count_at + 1], body[count_at])) {
      return false;
    }
    i = count_at + 2;
  }
  return true;
}

}  // namespace

PlaneDecode DecodePlane(std::span<const uint8_t> source, std::span<uint8_t> destination,
                        size_t max_output) {
  PlaneDecode result;
  if (source.size() < 3) {
    return result;
  }
  const uint8_t method = source[0];
  // Low byte first: 0x2C 0x01 is 300.
  const size_t body_bytes = source[1] | size_t{source[2]} << 8;
  if (body_bytes == 0 || body_bytes > source.size() - 3) {
    return result;
  }
  const std::span<const uint8_t> body = source.subspan(3, body_bytes);
  // Every second byte from destination[0] on: (size + 1) / 2 outputs fit.
  PlaneOutput out{destination.data(), std::min(max_output, (destination.size() + 1) / 2)};
  bool ok = false;
  if (method == 0) {
    ok = DecodeStored(body, out);
  } else if (method == 1) {
    ok = DecodeHighBitRuns(body, out);
  } else {
    // Any method other than 0 and 1 lands here.
    ok = DecodeEscapeRuns(body, out);
  }
  result.ok = ok;
  result.next_offset = 3 + body_bytes;
  result.bytes_output = out.count;
  return result;
}

}  // namespace mb
