#pragma once

#include <cstdint>
#include <optional>

namespace mb {

// The mask character of a fixed blank position: nothing is typed there and the cursor never
// rests on it.
inline constexpr uint8_t kFixedBlankMask = ' ';

// True for a fixed blank mask position.
inline bool IsFixedBlank(uint8_t mask_code) {
  return mask_code == kFixedBlankMask;
}

// True for a required position (codes 129 to 255): it must not be left blank.
inline bool IsRequired(uint8_t mask_code) {
  return mask_code > 128;
}

// True for the two characters that count as an empty position: a space or the fill character.
bool IsBlankCharacter(uint8_t code);

// What typing `key` at a position of mask code `mask_code` stores there: the key itself or its
// case-forced letter, or nothing when the mask refuses the key.
std::optional<uint8_t> AcceptKey(uint8_t mask_code, uint8_t key);

}  // namespace mb
