// Feeds arbitrary terminal bytes to the key decoder in pieces the first byte chooses, and checks
// that it always gives keys of the PC's shapes (one character, or a zero byte and a scan code) or
// a character code page 437 lacks as one whole UTF-8 character, never holds on to more than a key
// sequence's bytes, and decides everything once the wait ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/pc/key_string.h"
#include "platform/pc/utf8.h"
#include "platform/terminal/key_decoder.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// Longer than any sequence a terminal sends for one key.
constexpr size_t kMostPending = 64;

void TakeAll(mb::KeyDecoder& decoder, bool timed_out) {
  mb::KeyString key;
  while (mb::TakeKey(decoder, timed_out, key)) {
    const std::string_view foreign = mb::ForeignCharacterUtf8(key);
    if (!foreign.empty()) {
      const mb::Utf8Char character = mb::DecodeUtf8At(foreign, 0);
      Check(character.complete && character.consumed == foreign.size());
      continue;
    }
    Check(key.size() == 1 || mb::IsExtendedKey(key));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const size_t piece = 1 + data[0] % 8;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  mb::KeyDecoder decoder;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    mb::FeedKeyBytes(decoder, bytes.substr(at, piece));
    TakeAll(decoder, false);
    Check(decoder.pending.size() <= kMostPending);
  }
  TakeAll(decoder, true);
  Check(!mb::KeyDecoderWaiting(decoder));
  Check(decoder.pending.empty());
  return 0;
}
