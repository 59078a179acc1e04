/*
 * Puts roster entries in order by student name, then by record name, so that two students with the
 * same name still have a fixed order. SortRoster sorts in place with ComesBefore, which asks
 * CompareNames about each field in turn.
 */
#include "roster/roster_order.h"

#include <algorithm>
#include <string_view>

namespace mb {
namespace {

unsigned char FoldCase(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 'A' && code <= 'Z' ? static_cast<unsigned char>(code + ('a' - 'A')) : code;
}

// Negative, zero or positive like strcmp, ignoring the case of ASCII letters first.
int CompareNames(std::string_view a, std::string_view b) {
  const bool folded_less =
      std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                   [](char x, char y) { return FoldCase(x) < FoldCase(y); });
  const bool folded_greater =
      std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                   [](char x, char y) { return FoldCase(x) < FoldCase(y); });
  if (folded_less != folded_greater) {
    return folded_less ? -1 : 1;
  }
  // Only names equal apart from case get here; their exact bytes decide, so "Anna" comes before
  // "anna" and zero means identical text.
  return a.compare(b);
}

}  // namespace

bool ComesBefore(const RosterEntry& a, const RosterEntry& b) {
  const int by_name = CompareNames(a.student_name, b.student_name);
  if (by_name != 0) {
    return by_name < 0;
  }
  return CompareNames(a.record_name, b.record_name) < 0;
}

void SortRoster(std::vector<RosterEntry>& entries) {
  std::sort(entries.begin(), entries.end(), ComesBefore);
}

}  // namespace mb
