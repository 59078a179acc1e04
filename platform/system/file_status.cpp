/*
 * Quotes a file name for one-line reports, turning control bytes into escapes: a newline becomes
 * \x0a.
 */
#include "platform/system/file_status.h"

namespace mb {

std::string QuotedFileName(std::string_view name) {
  std::string shown = "\"";
  for (const char c : name) {
    // Where char is signed, UTF-8 bytes would otherwise be negative and pass for control bytes.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

}  // namespace mb
