/*
 * Lets the teacher choose one removed student and puts that record back into the class. The
 * removed versions are read into a vector and shown as a pick list with the same order, so the row
 * number that comes back indexes the vector directly. After a confirmed choice the record is
 * recovered, the class is listed again and the record selected, and roster.message tells how it
 * went.
 */
#include <string>
#include <vector>

#include "class/record_moves.h"
#include "class/student_versions.h"
#include "class/version_compare.h"
#include "platform/pc/console.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_order.h"
#include "roster/list_style.h"
#include "roster/pick_confirmed.h"
#include "roster/pick_list.h"
#include "roster/student_words.h"

namespace mb {
namespace {

PickList RemovedList(const std::vector<StudentVersion>& removed) {
  PickList list;
  list.title = "Removed students";
  list.heads = "Record               Student                    Removed at             Grade";
  list.keys = "Enter recover the chosen student   Esc back to the class";
  // One line per student, in the order of `removed`: a skipped or sorted line would make the
  // chosen number point at another student.
  for (const StudentVersion& student : removed) {
    list.lines.push_back(Fit(student.entry.record_name, 20) + " " +
                         Fit(student.entry.student_name, 25) + "  " +
                         VersionTimeText(student.version) + "  " + StandingText(student.entry));
  }
  return list;
}

}  // namespace

ActionResult RecoverRemoved(Roster& roster) {
  std::vector<StudentVersion> removed;
  const FileStatus listed = ListRemovedStudents(roster.data_path, removed);
  if (!listed.ok) {
    roster.message = listed.message;
    return std::nullopt;
  }
  if (removed.empty()) {
    roster.message = "No removed students.";
    return std::nullopt;
  }
  PickList list = RemovedList(removed);
  std::string status;
  bool stopped = false;
  const std::optional<size_t> taken =
      PickConfirmed(list, status, stopped, [&removed](size_t chosen, std::string& shown) {
        return ConfirmYesNo("Recover " + StudentWords(removed[chosen].entry) + "? (y/n)",
                            "Nothing recovered.", shown);
      });
  // Tested before `taken`, so that a stop returns StoppedEnd() and does not pass for a plain Esc.
  if (stopped) {
    return StoppedEnd();
  }
  if (!taken) {
    return std::nullopt;
  }
  const RosterEntry& chosen = removed[*taken].entry;
  const std::string record_name = chosen.record_name;
  const FileStatus recovered = RecoverStudent(roster.data_path, record_name);
  // Listing comes before selecting, so the record is looked for in the new list. Both run after a
  // failure too.
  RelistClass(roster);
  SelectRecord(roster, record_name);
  roster.message = recovered.ok ? "Recovered " + StudentWords(chosen) + "." : recovered.message;
  return std::nullopt;
}

}  // namespace mb
