/*
 * A linear search compares whole key strings, so F1 gives 6, Esc 16 and an unlisted key 0.
 */
#include "forms/exit_keys.h"

namespace mb {

int ExitKeyNumber(std::string_view key) {
  for (size_t i = 0; i < ExitKeys.size(); ++i) {
    if (ExitKeys[i] == key) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

bool IsFunctionExitKey(std::string_view key) {
  const int number = ExitKeyNumber(key);
  return number >= 6 && number <= 15;
}

}  // namespace mb
