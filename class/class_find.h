#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "class/class_listing.h"

namespace mb {

// Which way a find goes through the list from where it starts.
enum class FindDirection { kForward, kBackward };

// What a find searches, folded once for all its keystrokes: each entry's student name (CP437,
// case folded) and RecordName (its ASCII letters folded) in list order, side by side in one
// block, so that a keystroke is one pass over it. Made again when the list changes.
struct FindIndex {
  std::string folded;            // each text followed by a zero byte
  std::vector<uint32_t> starts;  // where text t begins (entry t / 2), and the end
};

FindIndex MakeFindIndex(const std::vector<RosterEntry>& entries);

// The index of the first entry whose student name (CP437, any case) or RecordName (ASCII letters
// in any case) holds `text`, from `start` in `direction` round the end of the list back to where
// it began; -1 when none does. An empty text matches every entry.
int FindEntry(const FindIndex& index, std::string_view text, int start, FindDirection direction);

// FindEntry over entries not yet indexed.
int FindEntry(const std::vector<RosterEntry>& entries, std::string_view text, int start,
              FindDirection direction);

// What a typed character that CP437 lacks (UTF-8) adds to a find's text: its small letter where
// CP437 has that (Í gives í, as í itself would be folded), else the letters a record holds for it
// (Ł gives l); empty when there are none.
std::string FindLettersOf(std::string_view utf8_character);

}  // namespace mb
