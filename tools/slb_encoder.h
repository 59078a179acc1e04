#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mb {

// The three ways a plane's body can be written.
enum class PlaneMethod : uint8_t { kStored = 0, kHighBitRuns = 1, kEscapeRuns = 2 };

// One encoded plane: its method and body (the 3-byte head is written by the caller).
struct EncodedPlane {
  PlaneMethod method = PlaneMethod::kStored;
  std::vector<uint8_t> body;
};

// Encodes `plane` with the given method. Fails (false, with a reason) when the method cannot
// carry the plane (method 1 and a byte of 80h or more) or the plane is empty.
bool EncodePlaneWith(std::span<const uint8_t> plane, PlaneMethod method, EncodedPlane& out,
                     std::string& error);

// Encodes `plane` with whichever method gives the smallest body; of equal sizes the lower method
// number wins. Fails when the plane is empty or even the smallest body exceeds the 16-bit size.
bool EncodePlane(std::span<const uint8_t> plane, EncodedPlane& out, std::string& error);

// The plane's 3-byte head and body, as a library stores them.
std::vector<uint8_t> PlaneBytes(const EncodedPlane& plane);

}  // namespace mb
