/*
 * Decodes an encoded plane again and compares the result with its source in three steps: the
 * decoder's verdict and end position, then the output length, then the bytes themselves.
 */
#include "tools/slb_plane_check.h"

#include "screens/plane_decoder.h"

namespace mb {

bool PlaneDecodesBack(std::span<const uint8_t> bytes, const std::vector<uint8_t>& plane,
                      const char* which, std::string& error) {
  // Room for one byte too many, so that a plane decoding longer than its source is told apart.
  std::vector<uint8_t> cells(2 * plane.size() + 2);
  // Output lands in every second cell, so a 3-byte plane gets 8 cells and a limit of 4 bytes.
  const PlaneDecode decoded = DecodePlane(bytes, cells, plane.size() + 1);
  const std::string head = std::string("the encoded ") + which + " plane (method " +
                           std::to_string(bytes.empty() ? 0 : bytes[0]) + ")";
  // Bytes left over after the plane count as a refusal too.
  if (!decoded.ok || decoded.next_offset != bytes.size()) {
    error = head + " is refused by the decoder";
    return false;
  }
  if (decoded.bytes_output != plane.size()) {
    error = head + " decodes to " + std::to_string(decoded.bytes_output) + " bytes instead of " +
            std::to_string(plane.size());
    return false;
  }
  for (size_t i = 0; i < plane.size(); ++i) {
    if (cells[2 * i] != plane[i]) {
      error = head + " decodes to other bytes than it was made from, first at byte " +
              std::to_string(i);
      return false;
    }
  }
  return true;
}

}  // namespace mb
