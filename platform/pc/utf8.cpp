/*
 * Converts between UTF-8 bytes and code points, keeping no state between calls. DecodeUtf8 walks a
 * text by asking DecodeUtf8At for the character at each offset and moving on by the bytes it
 * consumed, until the end or the first character that is malformed or cut off. Encoding checks
 * nothing: a surrogate passed in comes out as three bytes that the decoder refuses.
 */
#include "platform/pc/utf8.h"

#include <cstdint>

namespace mb {

namespace {

uint8_t Byte(std::string_view bytes, size_t index) {
  return static_cast<uint8_t>(bytes[index]);
}

// The length of the UTF-8 character whose lead byte is `lead`, or 0 for a byte that cannot lead.
size_t Utf8Length(uint8_t lead) {
  if (lead < 0x80) {
    return 1;
  }
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of code points below
  // 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

// The allowed range of the second byte, which rules out overlong forms, surrogates and code
// points past U+10FFFF.
bool SecondByteValid(uint8_t lead, uint8_t second) {
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead == 0xE0) {
    low = 0xA0;
  } else if (lead == 0xED) {
    high = 0x9F;
  } else if (lead == 0xF0) {
    low = 0x90;
  } else if (lead == 0xF4) {
    high = 0x8F;
  }
  return second >= low && second <= high;
}

}  // namespace

Utf8Char DecodeUtf8At(std::string_view bytes, size_t start) {
  const uint8_t lead = Byte(bytes, start);
  const size_t length = Utf8Length(lead);
  if (length == 0) {
    return Utf8Char{};
  }
  // The mask drops the length bits of the lead: for E2 82 AC it is 0xFF >> 4 = 0x0F, leaving 2,
  // and the two later bytes add six bits each to give 0x20AC.
  char32_t code_point = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    // Checked byte by byte, so a text ending in E2 82 is incomplete, while E2 28 is already
    // malformed.
    if (start + i >= bytes.size()) {
      return Utf8Char{false, 0, 0};
    }
    const uint8_t next = Byte(bytes, start + i);
    const bool valid = i == 1 ? SecondByteValid(lead, next) : (next >= 0x80 && next <= 0xBF);
    if (!valid) {
      return Utf8Char{};
    }
    code_point = (code_point << 6) | (next & 0x3F);
  }
  return Utf8Char{true, length, code_point};
}

bool DecodeUtf8(std::string_view text, std::vector<char32_t>& out, size_t& bad_at) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    const Utf8Char character = DecodeUtf8At(text, i);
    // A character cut off by the end counts as bad here too. `out` then keeps what was decoded
    // before `bad_at`.
    if (!character.complete || character.consumed == 0) {
      bad_at = i;
      return false;
    }
    out.push_back(character.code_point);
    i += character.consumed;
  }
  return true;
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

std::string UnicodeName(char32_t c) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // Four digits up to 0xFFFF, six above it: 0x1F600 gives "U+01F600".
  for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) {
    hex.push_back(kDigits[(c >> shift) & 0xF]);
  }
  return "U+" + hex;
}

}  // namespace mb
