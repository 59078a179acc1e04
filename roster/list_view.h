#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "class/class_listing.h"

namespace mb {

// The first screen row of the list itself, at any size.
inline constexpr int kListTopRow = 4;

// Which entry is chosen, which one stands on the first list row, how many rows the list shows
// (the page PgUp and PgDn turn) and which students are marked.
struct ListView {
  int selected = 0;
  int top = 0;
  int rows = 19;
  // The RecordNames marked with Space: by name, so a mark stays with its student whatever the
  // order or the find.
  std::set<std::string> marked{};
};

// One key that moves the selection, and how the help names it.
struct ListMove {
  uint8_t scan_code;
  const char* key_name;
  const char* help;
  void (*move)(ListView& view, int entry_count);
};

// Every move of the list, in the order the help names them.
std::span<const ListMove> ListMoves();

// Clamps the selection to the entries and scrolls the least needed to keep it on screen.
void RevealSelection(ListView& view, int entry_count);

// Applies Up, Down, PgUp, PgDn, Home or End to the view; returns false (view unchanged) for any
// other key.
bool MoveSelection(std::string_view key, int entry_count, ListView& view);

// Paints the whole roster screen over the console's grid: frame, column heads, the visible
// entries with the selection highlighted, the main keys and `status` on the status line.
void DrawRoster(const ClassListing& listing, const ListView& view, std::string_view status);

// The bottom row of the grid, where messages and prompts go.
int StatusRow();

// Paints `text` on the status line, fitted without cutting a word and padded to the full width.
void DrawStatusLine(std::string_view text);

}  // namespace mb
