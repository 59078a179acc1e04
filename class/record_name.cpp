/*
 * Checks a record name byte by byte against fixed ASCII ranges, so the answer does not depend on
 * the locale.
 */
#include "class/record_name.h"

namespace mb {

bool IsRecordNameCharacter(uint8_t code) {
  return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
         (code >= '0' && code <= '9') || code == '-' || code == '_';
}

bool IsValidRecordName(std::string_view name) {
  // Emptiness is tested first because front() needs at least one character.
  if (name.empty() || name.size() > kMaxRecordNameLength || name.front() == '-') {
    return false;
  }
  for (const char c : name) {
    if (!IsRecordNameCharacter(static_cast<uint8_t>(c))) {
      return false;
    }
  }
  return true;
}

}  // namespace mb
