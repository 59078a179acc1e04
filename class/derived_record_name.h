#pragma once

#include <string>
#include <string_view>

namespace mb {

// The RecordName a student's name suggests: its letters and digits, lower-case, accents of
// CP437 letters folded to the base letter ("\x82" e to e, "\xE1" sharp s to ss), each run joined
// to the next by "_", cut to the longest RecordName. "Lee, Ann" gives "lee_ann". Empty when the
// name has no letter or digit.
std::string DeriveRecordName(std::string_view cp437_name);

// `base` made different from every name `taken` accepts: itself, else base_2, base_3 and so on,
// the base cut so that the whole stays within the longest RecordName.
template <typename Taken>
std::string UniqueRecordName(const std::string& base, Taken taken);

}  // namespace mb

#include "class/record_name.h"

namespace mb {

template <typename Taken>
std::string UniqueRecordName(const std::string& base, Taken taken) {
  if (!taken(base)) {
    return base;
  }
  for (int number = 2;; ++number) {
    const std::string suffix = "_" + std::to_string(number);
    const std::string candidate = base.substr(0, kMaxRecordNameLength - suffix.size()) + suffix;
    if (!taken(candidate)) {
      return candidate;
    }
  }
}

}  // namespace mb
