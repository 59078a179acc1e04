#include "class/class_order.h"

#include <algorithm>
#include <string_view>

namespace mb {
namespace {

// The CP437 capitals that have a small letter in the set, each with that small letter: they sit
// at unrelated codes, so no offset folds them.
constexpr unsigned char kCp437CasePairs[][2] = {
    {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82}, {0x92, 0x91},
    {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}, {0xE4, 0xE5}, {0xE8, 0xED},
};

unsigned char FoldCase(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code >= 'A' && code <= 'Z') {
    return static_cast<unsigned char>(code + ('a' - 'A'));
  }
  for (const auto& pair : kCp437CasePairs) {
    if (code == pair[0]) {
      return pair[1];
    }
  }
  return code;
}

// Negative, zero or positive like strcmp, with letters compared without regard to case.
int CompareFolded(std::string_view a, std::string_view b) {
  const auto less = [](char x, char y) { return FoldCase(x) < FoldCase(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less)) {
    return -1;
  }
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less)) {
    return 1;
  }
  return 0;
}

}  // namespace

bool ComesBefore(const RosterEntry& a, const RosterEntry& b) {
  // Names equal but for case leave the order to the RecordName; the exact bytes only break
  // full ties.
  for (const int order :
       {CompareFolded(a.student_name, b.student_name), CompareFolded(a.record_name, b.record_name),
        a.student_name.compare(b.student_name), a.record_name.compare(b.record_name)}) {
    if (order != 0) {
      return order < 0;
    }
  }
  return false;
}

void SortRoster(std::vector<RosterEntry>& entries) {
  std::sort(entries.begin(), entries.end(), ComesBefore);
}

}  // namespace mb
