#include "forms/word_moves.h"

#include <algorithm>

#include "forms/field_editor.h"

namespace mb {

namespace {

// Built from " .\/", the double quote and the fill character.
constexpr char kSeparators[] = {' ', '.', '\\', '/', '"', static_cast<char>(kFillCharacter)};

}  // namespace

bool IsWordSeparator(uint8_t code) {
  return std::find(std::begin(kSeparators), std::end(kSeparators), static_cast<char>(code)) !=
         std::end(kSeparators);
}

int WordMove(std::string_view text, int cursor, int step) {
  const int length = static_cast<int>(text.size());
  if (length == 0) {
    return 1;
  }
  int position = std::clamp(cursor, 1, length);
  // Every pass moves one position towards an end and stops there, so the loop is bounded.
  while (!(step < 0 && position == 1) && !(step > 0 && position == length)) {
    position = std::clamp(position + step, 1, length);
    if (IsWordSeparator(static_cast<uint8_t>(text[static_cast<size_t>(position - 1)]))) {
      return std::clamp(position + step, 1, length);
    }
  }
  return position;
}

}  // namespace mb
