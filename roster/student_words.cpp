/*
 * Words student entries for messages and lists, and shortens a run of names to a given width.
 */
#include "roster/student_words.h"

namespace mb {

std::string StudentWords(const RosterEntry& entry) {
  if (entry.student_name.empty()) {
    return entry.record_name;
  }
  return entry.record_name + " (" + entry.student_name + ")";
}

std::string ResultWords(const RosterEntry& entry) {
  std::string average = HasFinalAverage(entry) ? std::to_string(entry.final_average) : "";
  // An average of "87" gets five blanks in front. Longer text is left alone, as the unsigned
  // subtraction would wrap.
  if (average.size() < 7) {
    average.insert(0, 7 - average.size(), ' ');
  }
  return average + "  " + StandingText(entry);
}

std::string NamesWithin(const std::vector<std::string>& names, size_t room) {
  std::string all;
  for (size_t i = 0; i < names.size(); ++i) {
    all += (i == 0 ? "" : ", ") + names[i];
  }
  if (all.size() <= room) {
    return all;
  }
  // The longest run of names that leaves room for " and N more" after it.
  std::string shown;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string longer = shown + (i == 0 ? "" : ", ") + names[i];
    // With ann, bob, cy, dee and room 16, "ann and 3 more" takes 14; adding bob would need 19, so
    // the text stops at ann.
    const std::string rest = " and " + std::to_string(names.size() - i - 1) + " more";
    if (longer.size() + rest.size() > room) {
      if (i == 0) {
        return std::to_string(names.size()) + " students";
      }
      return shown + " and " + std::to_string(names.size() - i) + " more";
    }
    shown = longer;
  }
  return shown;
}

}  // namespace mb
