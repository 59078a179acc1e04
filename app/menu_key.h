#pragma once

#include "platform/pc/key_string.h"

namespace mb {

// True when the key is the one-character menu key in either case; extended keys never match.
inline bool IsMenuKey(const KeyString& key, char lower, char upper) {
  return key.size() == 1 && (key[0] == lower || key[0] == upper);
}

}  // namespace mb
