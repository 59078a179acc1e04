#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/pc/console.h"

namespace mb {

// A one-line message over the form's row of letter names, so the cut-offs below stay in sight;
// the row it covers comes back with the next key.
struct MessageLine {
  bool showing = false;
  std::array<uint8_t, size_t{kScreenCols} * 2> covered{};
};

// The form row the message covers.
inline constexpr int kMessageRow = 24;

// Shows `text` (fitted to the row without cutting a word) on the message row, keeping what it
// covers.
void ShowMessageLine(MessageLine& line, std::string_view text);
// The same with the first of `wordings` (the fullest first) that keeps every word on the row.
void ShowMessageLine(MessageLine& line, std::initializer_list<std::string_view> wordings);

// Puts back what the message covered; nothing when no message shows.
void ClearMessageLine(MessageLine& line);

}  // namespace mb
