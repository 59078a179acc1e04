#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mb {

// The result of one keyboard poll: empty (no key), one character, or a zero byte followed by the
// scan code of an extended key.
using KeyString = std::string;

// An extended key: a zero byte and the scan code.
inline KeyString ExtendedKey(uint8_t scan_code) {
  return KeyString{'\0', static_cast<char>(scan_code)};
}

// One ordinary key of the given CP437 code.
inline KeyString CharKey(uint8_t code) {
  // Not a braced list: {1, code} would make a string of two characters.
  KeyString key(1, static_cast<char>(code));
  return key;
}

// True when the key is a zero byte followed by a scan code.
inline bool IsExtendedKey(std::string_view key) {
  return key.size() == 2 && key[0] == '\0';
}

// Scan codes of the PC keyboard that the program compares with.
namespace scan {
inline constexpr uint8_t kF1 = 59;
inline constexpr uint8_t kF3 = 61;
inline constexpr uint8_t kF10 = 68;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kIns = 82;
inline constexpr uint8_t kDel = 83;
inline constexpr uint8_t kCtrlLeft = 115;
inline constexpr uint8_t kCtrlRight = 116;
inline constexpr uint8_t kCtrlEnd = 117;
// Given to keys with no PC equivalent (F11, F12, Alt combinations, characters CP437 lacks): no
// part of the program gives it a meaning, so the editor buzzes and the menus ignore it.
inline constexpr uint8_t kUnmapped = 0xFF;
// Never typed: the console's word that the grid changed size (kResizeKey).
inline constexpr uint8_t kResize = 0xFE;
}  // namespace scan

// A typed character that CP437 lacks: the unmapped scan code followed by the character's UTF-8
// bytes. A line that takes names can offer the nearest letters; everything else treats it as a
// key without meaning (the form buzzes, the menus ignore it).
inline KeyString ForeignCharacterKey(std::string_view utf8) {
  return ExtendedKey(scan::kUnmapped) + std::string(utf8);
}

// The UTF-8 bytes of a key made by ForeignCharacterKey; empty for any other key.
inline std::string_view ForeignCharacterUtf8(std::string_view key) {
  const bool foreign =
      key.size() > 2 && key[0] == '\0' && static_cast<uint8_t>(key[1]) == scan::kUnmapped;
  return foreign ? key.substr(2) : std::string_view();
}

inline constexpr uint8_t kEnterCode = 13;
inline constexpr uint8_t kEscCode = 27;
inline constexpr uint8_t kBackspaceCode = 8;
inline constexpr uint8_t kTabCode = 9;

}  // namespace mb
