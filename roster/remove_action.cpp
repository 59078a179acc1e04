/*
 * Removes the marked students when there are marks, else the selected one, after a single yes/no
 * question. Both paths keep a student who is in use, then list the class again, reveal the
 * selection and leave the outcome in roster.message. The single removal looks for an editor before
 * it asks; the marked removal looks at each record in its loop, so some may go while others stay.
 */
#include <string>
#include <vector>

#include "class/record_moves.h"
#include "platform/pc/console.h"
#include "records/record_claim.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_order.h"
#include "roster/student_marks.h"
#include "roster/student_words.h"

namespace mb {
namespace {

ActionResult NothingRemoved(Roster& roster) {
  // An answer other than yes may come from a stop, which then ends the list instead of leaving a
  // message.
  if (StopRequested()) {
    return StoppedEnd();
  }
  roster.message = "Nothing removed.";
  return std::nullopt;
}

ActionResult RemoveOne(Roster& roster, const RosterEntry& entry) {
  // Refused before the question: a student being edited cannot move.
  if (std::string in_use = InUseLine(roster); !in_use.empty()) {
    roster.message = std::move(in_use);
    return std::nullopt;
  }
  // Both texts are copied now, so that nothing after RelistClass depends on `entry`.
  const std::string who = StudentWords(entry);
  const std::string record_name = entry.record_name;
  if (AskYesNo("Remove " + who + "? U can recover it. (y/n)") != Answer::kYes) {
    return NothingRemoved(roster);
  }
  const FileStatus removed = RemoveStudent(roster.data_path, record_name);
  RelistClass(roster);
  RevealSelection(roster.view, static_cast<int>(roster.listing.entries.size()));
  roster.message = removed.ok ? "Removed " + who + ": U recovers it." : removed.message;
  return std::nullopt;
}

// The line after removing the marked students: how many went, then who stayed and why. Where a
// reason and the names do not fit together, the reason wins: it is what the teacher acts on.
std::string RemovedSummary(size_t removed, const std::vector<std::string>& in_use,
                           const std::string& failure) {
  const auto width = static_cast<size_t>(ConsoleCols());
  std::string line = "Removed " + std::to_string(removed) +
                     (removed == 1 ? " student" : " students") + " (U recovers).";
  if (!in_use.empty()) {
    const std::string lead = " In use, kept: ";
    // The 1 is for the closing full stop. On 80 columns "Removed 2 students (U recovers)." takes
    // 32 and the lead 15, so `used` is 48 and the names get 32. On a narrow console the test below
    // gives 0 instead of letting the unsigned subtraction wrap.
    const size_t used = line.size() + lead.size() + 1;
    line += lead + NamesWithin(in_use, width > used ? width - used : 0) + ".";
  }
  if (failure.empty()) {
    return line;
  }
  const std::string with_reason = line + " Not removed: " + failure;
  return with_reason.size() <= width ? with_reason : "Not removed: " + failure;
}

ActionResult RemoveMarked(Roster& roster) {
  const std::vector<std::string> names = MarkedInListOrder(roster);
  if (AskYesNo("Remove " + MarkedStudentsWords(names.size()) + "? U can recover them. (y/n)") !=
      Answer::kYes) {
    return NothingRemoved(roster);
  }
  size_t removed = 0;
  std::vector<std::string> in_use;
  std::string failure;
  for (const std::string& name : names) {
    if (!RecordEditor(roster.data_path, name).empty()) {
      in_use.push_back(name);
      continue;
    }
    const FileStatus moved = RemoveStudent(roster.data_path, name);
    if (moved.ok) {
      ++removed;
      // A mark goes only with its student, so those kept stay marked for another try. The loop
      // runs over `names`, not over the set changed here.
      roster.view.marked.erase(name);
    } else if (failure.empty()) {
      // The first reason is the one shown; the remaining students are still tried.
      failure = moved.message;
    }
  }
  RelistClass(roster);
  RevealSelection(roster.view, static_cast<int>(roster.listing.entries.size()));
  roster.message = RemovedSummary(removed, in_use, failure);
  return std::nullopt;
}

}  // namespace

ActionResult RemoveSelected(Roster& roster) {
  if (!roster.view.marked.empty()) {
    return RemoveMarked(roster);
  }
  const RosterEntry* entry = SelectedEntry(roster);
  if (entry == nullptr) {
    return std::nullopt;
  }
  return RemoveOne(roster, *entry);
}

}  // namespace mb
