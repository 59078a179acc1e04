/*
 * Encodes the glyph of each of the 256 PC character codes as UTF-8 ahead of use, so callers look
 * the bytes up by code.
 */
#include "platform/terminal_glyphs.h"

#include "platform/cp437.h"

namespace mb {
namespace {

Utf8Glyph EncodeUtf8(char32_t code_point) {
  Utf8Glyph glyph;
  if (code_point < 0x80) {
    glyph.bytes[0] = static_cast<char>(code_point);
    glyph.length = 1;
  } else if (code_point < 0x800) {
    glyph.bytes[0] = static_cast<char>(0xC0 | (code_point >> 6));
    glyph.bytes[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    glyph.length = 2;
  } else {
    // Three bytes carry 16 bits, so U+FFFF is the highest input that fits; U+2588 becomes E2 96
    // 88.
    glyph.bytes[0] = static_cast<char>(0xE0 | (code_point >> 12));
    glyph.bytes[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    glyph.bytes[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    glyph.length = 3;
  }
  return glyph;
}

}  // namespace

const std::array<Utf8Glyph, 256>& GlyphTable() {
  // If two threads make the first call together, one fills the table while the other waits.
  static const std::array<Utf8Glyph, 256> table = [] {
    std::array<Utf8Glyph, 256> glyphs;
    for (int code = 0; code < 256; ++code) {
      glyphs[code] = EncodeUtf8(Cp437Glyph(static_cast<uint8_t>(code)));
    }
    return glyphs;
  }();
  return table;
}

}  // namespace mb
