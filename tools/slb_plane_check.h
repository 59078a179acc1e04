#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mb {

// True when `bytes` (one plane: method byte, body size, body) decodes, with the program's own
// decoder, to exactly `plane`; otherwise false with a reason naming the `which` plane, so that an
// encoder fault is refused before a library is written instead of shown as a corrupt screen.
bool PlaneDecodesBack(std::span<const uint8_t> bytes, const std::vector<uint8_t>& plane,
                      const char* which, std::string& error);

}  // namespace mb
