#include "forms/field_mask.h"

#include <string_view>

#include "forms/field_editor.h"

namespace mb {

namespace {

// The eight mask classes, looked up by their character.
constexpr std::string_view kMaskClasses = "?#9@AaBb";
constexpr std::string_view kDigits = "0123456789";

constexpr uint8_t kCaseBit = 0x20;

bool IsDigit(uint8_t code) {
  return kDigits.find(static_cast<char>(code)) != std::string_view::npos;
}

bool IsUpperLetter(uint8_t code) {
  return code >= 'A' && code <= 'Z';
}

bool IsLowerLetter(uint8_t code) {
  return code >= 'a' && code <= 'z';
}

bool IsMaskClass(uint8_t code) {
  return code != 0 && kMaskClasses.find(static_cast<char>(code)) != std::string_view::npos;
}

// Tests a key against one of the eight classes; `klass` is a character of kMaskClasses.
std::optional<uint8_t> AcceptInClass(uint8_t klass, uint8_t key) {
  switch (klass) {
    case '?':
      return key;
    case '#':
      if (IsDigit(key) || key == '-' || key == '.' || key == ' ') {
        return key;
      }
      return std::nullopt;
    case '9':
      if (IsDigit(key)) {
        return key;
      }
      return std::nullopt;
    case '@':
      if (IsDigit(key) || key == ' ') {
        return key;
      }
      return std::nullopt;
    default:
      break;
  }
  const bool space_allowed = klass == 'B' || klass == 'b';
  if (space_allowed && key == ' ') {
    return key;
  }
  // Case is forced on the code itself, so only plain ASCII letters survive the test after it.
  if (klass == 'A' || klass == 'B') {
    const auto upper = static_cast<uint8_t>(key & ~kCaseBit);
    return IsUpperLetter(upper) ? std::optional<uint8_t>(upper) : std::nullopt;
  }
  const auto lower = static_cast<uint8_t>(key | kCaseBit);
  return IsLowerLetter(lower) ? std::optional<uint8_t>(lower) : std::nullopt;
}

}  // namespace

bool IsBlankCharacter(uint8_t code) {
  return code == ' ' || code == kFillCharacter;
}

std::optional<uint8_t> AcceptKey(uint8_t mask_code, uint8_t key) {
  std::optional<uint8_t> stored = key;
  if (IsFixedBlank(mask_code)) {
    stored = std::nullopt;
  } else if (IsMaskClass(mask_code)) {
    stored = AcceptInClass(mask_code, key);
  } else if (IsRequired(mask_code)) {
    const auto klass = static_cast<uint8_t>(mask_code - 128);
    if (IsMaskClass(klass)) {
      stored = AcceptInClass(klass, key);
    }
    if (IsBlankCharacter(key)) {
      stored = std::nullopt;
    }
  }
  return stored;
}

}  // namespace mb
