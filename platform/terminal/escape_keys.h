#pragma once

#include <string_view>

#include "platform/pc/key_string.h"

namespace mb {

// The key given to bytes that stand for no PC key.
inline KeyString UnmappedKey() {
  return ExtendedKey(scan::kUnmapped);
}

// The key of a whole CSI sequence (\E[ `param_text` `final_byte`) from the xterm, VT220, rxvt or
// Linux console keyboard; UnmappedKey() for a sequence no PC key sends.
KeyString CsiKey(std::string_view param_text, char final_byte);

// The key of a whole SS3 sequence (\EO `param_text` `final_byte`): cursor keys, F1 to F4 and the
// keypad in application mode; UnmappedKey() for a sequence no PC key sends.
KeyString Ss3Key(std::string_view param_text, char final_byte);

}  // namespace mb
