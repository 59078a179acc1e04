#include "roster/student_marks.h"

#include <set>

namespace mb {

std::vector<std::string> MarkedInListOrder(const Roster& roster) {
  std::vector<std::string> names;
  for (const RosterEntry& entry : roster.listing.entries) {
    if (roster.view.marked.contains(entry.record_name)) {
      names.push_back(entry.record_name);
    }
  }
  return names;
}

void ForgetUnlistedMarks(Roster& roster) {
  if (roster.view.marked.empty()) {
    return;
  }
  std::set<std::string> listed;
  for (const std::string& name : MarkedInListOrder(roster)) {
    listed.insert(name);
  }
  roster.view.marked = std::move(listed);
}

std::string MarkedCountText(const Roster& roster) {
  const size_t count = roster.view.marked.size();
  return count == 0 ? std::string() : std::to_string(count) + " marked";
}

std::string MarkedStudentsWords(size_t count) {
  return count == 1 ? std::string("the marked student")
                    : "the " + std::to_string(count) + " marked students";
}

}  // namespace mb
