#pragma once

#include <string_view>

#include "class/class_listing.h"

namespace mb {

// Screen rows of the list itself (rows 4 to 22).
inline constexpr int kListTopRow = 4;
inline constexpr int kListRows = 19;
// The status line at the foot of the screen: messages and the new-student prompt.
inline constexpr int kStatusRow = 25;

// Which entry is chosen and which one stands on the first list row.
struct ListView {
  int selected = 0;
  int top = 0;
};

// Clamps the selection to the entries and scrolls the least needed to keep it on screen.
void RevealSelection(ListView& view, int entry_count);

// Applies Up, Down, PgUp, PgDn, Home or End to the view; returns false (view unchanged) for any
// other key.
bool MoveSelection(std::string_view key, int entry_count, ListView& view);

// Paints the whole roster screen: frame, column heads, the visible entries with the selection
// highlighted, the key help and `status` on the status line.
void DrawRoster(const ClassListing& listing, const ListView& view, std::string_view status);

// Paints `text` on the status line, padded to the full width.
void DrawStatusLine(std::string_view text);

}  // namespace mb
