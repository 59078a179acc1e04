/*
 * Turns the marked record names into ordered lists, message wording and a choice of students.
 * Walking the listing rather than the set of marks gives list order and passes over marks whose
 * entry is gone, which is also how the marks are pruned. A caller of AskWhichStudents must tell an
 * empty list, meaning everyone, from nullopt, meaning a cancel.
 */
#include "roster/student_marks.h"

#include <set>

#include "roster/line_prompt.h"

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

std::optional<std::vector<std::string>> AskWhichStudents(const Roster& roster,
                                                         std::string_view lead) {
  if (roster.view.marked.empty()) {
    return std::vector<std::string>{};
  }
  const size_t count = roster.listing.entries.size();
  const std::string question =
      std::string(lead) + ": M " + MarkedStudentsWords(roster.view.marked.size()) + ", E all " +
      std::to_string(count) + (count == 1 ? " student" : " students") + " (Esc cancels)";
  switch (AskChoice(question, "me")) {
    case 'm':
      return MarkedInListOrder(roster);
    case 'e':
      // The same empty list as when nothing is marked, so callers handle "everyone" in one way.
      return std::vector<std::string>{};
    // An answer other than m or e counts as a cancel.
    default:
      return std::nullopt;
  }
}

}  // namespace mb
