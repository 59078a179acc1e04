#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/pc/key_string.h"

namespace mb {

// Runs the full-screen form until the user presses F1 to F10. Every sequence is indexed by field
// number and so holds field_count + 1 elements, element 0 unused. On return `current_field` is
// the field the function key was pressed in, `cursor` its cursor position and `exit_key` the key.
// When the console asks for a stop it returns at once with an empty exit key.
void FSINPUT(int16_t field_count, std::span<std::string> values, std::span<const int16_t> rows,
             std::span<const int16_t> cols, std::span<const std::string> masks,
             int16_t& current_field, int16_t& cursor, KeyString& exit_key);

}  // namespace mb
