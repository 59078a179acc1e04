#include "platform/terminal/key_decoder.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"
#include "platform/terminal/escape_keys.h"

namespace mb {
namespace {

constexpr uint8_t kEsc = 0x1B;
// A sequence longer than any key sequence is noise; it is dropped rather than held forever.
constexpr size_t kLongestSequence = 32;

struct Parsed {
  bool complete = false;  // false: the bytes are a beginning that a later byte must decide
  size_t consumed = 0;
  KeyString key;
};

Parsed Key(size_t consumed, KeyString key) {
  return Parsed{true, consumed, std::move(key)};
}

Parsed NeedMore() {
  return Parsed{};
}

uint8_t Byte(std::string_view bytes, size_t index) {
  return static_cast<uint8_t>(bytes[index]);
}

KeyString TypedCharacter(std::string_view utf8, char32_t code_point) {
  const std::optional<uint8_t> code = Cp437FromUnicode(code_point);
  if (!code) {
    return ForeignCharacterKey(utf8);
  }
  // The glyphs of codes 01h-1Fh and 7Fh stand for control keys on the PC (Enter is 13, Esc 27):
  // a typed or pasted picture character must never act as one.
  if (*code < 0x20 || *code == 0x7F) {
    return UnmappedKey();
  }
  return CharKey(*code);
}

Parsed ParseCsi(std::string_view bytes) {
  if (bytes.size() < 3) {
    return NeedMore();
  }
  if (Byte(bytes, 2) == '[') {
    // The Linux console's F1 to F5: \E[[A to \E[[E.
    if (bytes.size() < 4) {
      return NeedMore();
    }
    const uint8_t final_byte = Byte(bytes, 3);
    if (final_byte < 0x40 || final_byte > 0x7E) {
      return Key(3, UnmappedKey());
    }
    if (final_byte >= 'A' && final_byte <= 'E') {
      return Key(4, ExtendedKey(static_cast<uint8_t>(scan::kF1 + (final_byte - 'A'))));
    }
    return Key(4, UnmappedKey());
  }
  size_t index = 2;
  while (index < bytes.size()) {
    const uint8_t byte = Byte(bytes, index);
    if (byte == '$' || (byte >= 0x40 && byte <= 0x7E)) {
      // rxvt ends its Shift forms with '$', which elsewhere would be an intermediate byte.
      const std::string_view params = bytes.substr(2, index - 2);
      return Key(index + 1, CsiKey(params, static_cast<char>(byte)));
    }
    if (byte < 0x20 || byte > 0x3F) {
      return Key(index, UnmappedKey());  // broken off: what came so far is noise
    }
    ++index;
    if (index >= kLongestSequence) {
      return Key(index, UnmappedKey());
    }
  }
  return NeedMore();
}

Parsed ParseSs3(std::string_view bytes) {
  size_t index = 2;
  while (index < bytes.size()) {
    const uint8_t byte = Byte(bytes, index);
    if ((byte >= '0' && byte <= '9') || byte == ';') {
      ++index;
      if (index >= kLongestSequence) {
        return Key(index, UnmappedKey());
      }
      continue;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
      const std::string_view params = bytes.substr(2, index - 2);
      return Key(index + 1, Ss3Key(params, static_cast<char>(byte)));
    }
    return Key(index, UnmappedKey());
  }
  return NeedMore();
}

Parsed ParseEscape(std::string_view bytes) {
  if (bytes.size() < 2) {
    return NeedMore();
  }
  const uint8_t second = Byte(bytes, 1);
  if (second == '[') {
    return ParseCsi(bytes);
  }
  if (second == 'O') {
    return ParseSs3(bytes);
  }
  if (second == kEsc) {
    // Esc pressed twice in quick succession (it steps through fields): the first one is a key.
    return Key(1, CharKey(kEscCode));
  }
  // Alt with a key: Esc and that key's character, which the PC keyboard has no code for.
  if (second >= 0x80) {
    const Utf8Char character = DecodeUtf8At(bytes, 1);
    if (!character.complete) {
      return NeedMore();
    }
    return Key(1 + (character.consumed == 0 ? 1 : character.consumed), UnmappedKey());
  }
  return Key(2, UnmappedKey());
}

Parsed ParseOne(std::string_view bytes) {
  const uint8_t first = Byte(bytes, 0);
  if (first == kEsc) {
    return ParseEscape(bytes);
  }
  if (first == 0x00) {
    return Key(1, ExtendedKey(3));  // Ctrl-@ gives 0,3 on the PC
  }
  if (first == 0x7F || first == kBackspaceCode) {
    return Key(1, CharKey(kBackspaceCode));
  }
  if (first == '\n' || first == '\r') {
    return Key(1, CharKey(kEnterCode));
  }
  if (first < 0x80) {
    return Key(1, CharKey(first));
  }
  const Utf8Char character = DecodeUtf8At(bytes, 0);
  if (!character.complete) {
    return NeedMore();
  }
  if (character.consumed == 0) {
    return Key(1, UnmappedKey());
  }
  return Key(character.consumed,
             TypedCharacter(bytes.substr(0, character.consumed), character.code_point));
}

}  // namespace

void FeedKeyBytes(KeyDecoder& decoder, std::string_view bytes) {
  decoder.pending.append(bytes);
}

bool TakeKey(KeyDecoder& decoder, bool timed_out, KeyString& key) {
  if (decoder.pending.empty()) {
    return false;
  }
  Parsed parsed = ParseOne(decoder.pending);
  if (!parsed.complete) {
    if (!timed_out) {
      return false;
    }
    // Nothing followed in time: a lone Esc is the Esc key; any other beginning is noise.
    const bool lone_esc = decoder.pending.size() == 1;
    parsed = Key(decoder.pending.size(), lone_esc ? CharKey(kEscCode) : UnmappedKey());
  }
  decoder.pending.erase(0, parsed.consumed);
  key = std::move(parsed.key);
  return true;
}

bool KeyDecoderWaiting(const KeyDecoder& decoder) {
  return !decoder.pending.empty() && !ParseOne(decoder.pending).complete;
}

void ClearKeyDecoder(KeyDecoder& decoder) {
  decoder.pending.clear();
}

}  // namespace mb