#pragma once

#include <array>
#include <cstdint>

namespace mb {

// The UTF-8 bytes of one glyph (every CP437 glyph lies below U+10000).
struct Utf8Glyph {
  std::array<char, 3> bytes{};
  uint8_t length = 0;
};

// Every code's CP437 glyph as UTF-8, encoded once on first use.
const std::array<Utf8Glyph, 256>& GlyphTable();

}  // namespace mb
