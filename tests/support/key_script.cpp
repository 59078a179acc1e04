/*
 * Turns characters and text into the key sequences that test scripts are made of.
 */
#include "support/key_script.h"

namespace mb::test::keys {

KeyString Key(char c) {
  // Through uint8_t, so a char above 0x7F becomes 128 to 255 rather than a negative number.
  return CharKey(static_cast<uint8_t>(c));
}

std::vector<KeyString> Typed(std::string_view text) {
  std::vector<KeyString> keys;
  for (const char c : text) {
    keys.push_back(Key(c));
  }
  return keys;
}

std::vector<KeyString> Join(std::initializer_list<std::vector<KeyString>> parts) {
  std::vector<KeyString> keys;
  for (const auto& part : parts) {
    keys.insert(keys.end(), part.begin(), part.end());
  }
  return keys;
}

}  // namespace mb::test::keys
