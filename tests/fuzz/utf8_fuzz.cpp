// Feeds arbitrary bytes to the UTF-8 decoder: a text it accepts encodes back to the same bytes,
// one it refuses is refused at a byte where the one-character decoder refuses too, and the
// one-character decoder never reads past the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/utf8.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<char32_t> code_points;
  size_t bad_at = 0;
  if (mb::DecodeUtf8(text, code_points, bad_at)) {
    std::string again;
    for (const char32_t code_point : code_points) {
      Check(code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF));
      again += mb::EncodeUtf8(code_point);
    }
    Check(again == text);
  } else {
    Check(bad_at < text.size());
    const mb::Utf8Char at = mb::DecodeUtf8At(text, bad_at);
    Check(!at.complete || at.consumed == 0);
  }
  for (size_t start = 0; start < text.size(); ++start) {
    const mb::Utf8Char character = mb::DecodeUtf8At(text, start);
    Check(start + character.consumed <= text.size());
  }
  return 0;
}
