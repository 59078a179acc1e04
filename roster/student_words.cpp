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
  if (average.size() < 7) {
    average.insert(0, 7 - average.size(), ' ');
  }
  return average + "  " + StandingText(entry);
}

}  // namespace mb
