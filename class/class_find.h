#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "class/class_listing.h"

namespace mb {

// Which way a find goes through the list from where it starts.
enum class FindDirection { kForward, kBackward };

// The index of the first entry whose student name (CP437, any case) or RecordName (ASCII letters
// in any case) holds `text`, from `start` in `direction` round the end of the list back to where
// it began; -1 when none does. An empty text matches every entry.
int FindEntry(const std::vector<RosterEntry>& entries, std::string_view text, int start,
              FindDirection direction);

}  // namespace mb
