/*
 * Lets the user look through the earlier versions of the selected student's record, compare one
 * with the current record and restore it. ShowVersions loads the versions, their time texts and
 * the current record, then runs a pick list whose confirm step opens a second list, the field
 * comparison, before the yes/no question. Versions, times and list lines share one index, so the
 * position picked selects the same version throughout. Failures to list or restore, and a
 * successful restore, are reported through roster.message.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "class/record_moves.h"
#include "class/student_versions.h"
#include "class/version_compare.h"
#include "grading/field_numbers.h"
#include "platform/pc/console.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_geometry.h"
#include "roster/list_order.h"
#include "roster/list_style.h"
#include "roster/pick_confirmed.h"
#include "roster/pick_list.h"
#include "roster/student_words.h"

namespace mb {
namespace {

constexpr size_t kTimeWidth = 22;  // "2026-12-24 00:28:30 #2"
constexpr size_t kAverageWidth = 7;
constexpr size_t kGradeWidth = 17;  // the longest standing, "bad cut-off order"
constexpr size_t kLabelWidth = 12;  // "P1 score 20"
constexpr size_t kValueWidth = 30;  // field 1's 25 characters and room

// The room a line of a pick list has in the window as it stands.
size_t LineRoom() {
  return static_cast<size_t>(CurrentListGeometry().cols - 4);
}

// Gives the last column of a version's line. With no current record to compare, or an unreadable
// version, it stays blank, which is distinct from "same as now".
std::string Differences(const StudentVersion& version, const GradeRecord* current) {
  if (current == nullptr || version.entry.standing == StudentStanding::kUnreadable) {
    return {};
  }
  const std::vector<std::string> parts = VersionDifferences(version.record, *current);
  // The three columns before this one with two blanks after each: 22 + 2 + 7 + 2 + 17 + 2 = 52. A
  // window 80 wide has a line room of 76, which leaves 24 for the differences.
  const size_t used = kTimeWidth + 2 + kAverageWidth + 2 + kGradeWidth + 2;
  // A narrow window gives 0 here, where the plain unsigned subtraction would wrap to a huge room.
  const size_t room = LineRoom() > used ? LineRoom() - used : 0;
  return parts.empty() ? std::string("same as now") : NamesWithin(parts, room);
}

PickList VersionList(const RosterEntry& entry, const std::vector<StudentVersion>& versions,
                     const std::vector<std::string>& times, const GradeRecord* current) {
  PickList list;
  list.title = "Earlier versions of " + StudentWords(entry) + ", newest first";
  list.heads = Fit("Replaced at", kTimeWidth) + "  Average  " + Fit("Grade", kGradeWidth) +
               "  Changed since";
  list.keys = "Enter compare with now, then restore   Esc back to the class";
  // One line for each version, in the given order: ShowVersions uses the chosen line's index
  // directly on versions and times.
  for (size_t i = 0; i < versions.size(); ++i) {
    const StudentVersion& version = versions[i];
    std::string average = HasFinalAverage(version.entry)
                              ? std::to_string(version.entry.final_average)
                              : std::string();
    // The min keeps the padding at zero for text wider than the column.
    average.insert(0, kAverageWidth - std::min(kAverageWidth, average.size()), ' ');
    list.lines.push_back(Fit(times[i], kTimeWidth) + "  " + average + "  " +
                         Fit(StandingText(version.entry), kGradeWidth) + "  " +
                         Differences(version, current));
  }
  return list;
}

// Every field either record fills, the version's value beside the current one; a line whose
// values differ starts with "*".
PickList CompareList(const RosterEntry& entry, const StudentVersion& version,
                     const std::string& when, const GradeRecord* current) {
  PickList list;
  list.title = "The version of " + when + " beside the current " + entry.record_name;
  list.heads = "  " + Fit("Field", kLabelWidth) + Fit("That version", kValueWidth) + "Now";
  list.keys = "Enter restore this version   Esc back to the versions";
  GradeRecord none;
  // A default record takes the place of a current one that could not be read, so the loop needs no
  // null check.
  const GradeRecord& now = current != nullptr ? *current : none;
  // Field numbers start at 1 and include kCount; value[0] is not shown.
  for (int f = 1; f <= field::kCount; ++f) {
    const std::string& then = version.record.value[static_cast<size_t>(f)];
    const std::string& here = now.value[static_cast<size_t>(f)];
    if (then.empty() && here.empty()) {
      continue;
    }
    list.lines.push_back((then != here ? "* " : "  ") + Fit(FieldLabel(f), kLabelWidth) +
                         Fit(then, kValueWidth) + here);
  }
  // Reached when no field is filled in either record, so that the list still has a line to show.
  if (list.lines.empty()) {
    list.lines.emplace_back("  Both are empty.");
  }
  return list;
}

std::string VersionStatus(const std::vector<StudentVersion>& versions) {
  const bool apart = std::any_of(versions.begin(), versions.end(),
                                 [](const StudentVersion& v) { return !v.version.in_range; });
  return apart ? "A time marked ? is out of range (read from the file's name): listed last."
               : std::string();
}

std::string RestoredMessage(const std::string& record_name, const std::string& when) {
  // The hint about V is added only when the whole message fits the console's width; otherwise the
  // shorter sentence ends with a full stop.
  const std::string line = "Restored " + record_name + " to its version of " + when;
  const std::string hint = line + "; V lists the one it replaced.";
  return hint.size() <= static_cast<size_t>(ConsoleCols()) ? hint : line + ".";
}

}  // namespace

ActionResult ShowVersions(Roster& roster) {
  const RosterEntry* selected = SelectedEntry(roster);
  if (selected == nullptr) {
    return std::nullopt;
  }
  // A copy, because the record name is still needed after RelistClass, which may replace the entry
  // the pointer leads to.
  const RosterEntry entry = *selected;
  std::vector<StudentVersion> versions;
  const FileStatus listed = ListStudentVersions(roster.data_path, entry.record_name, versions);
  if (!listed.ok) {
    roster.message = listed.message;
    return std::nullopt;
  }
  if (versions.empty()) {
    roster.message = "No earlier versions of " + entry.record_name + " are kept yet.";
    return std::nullopt;
  }
  GradeRecord current;
  // A current record that cannot be loaded does not end the action: null is passed on, the
  // differences stay blank, and an earlier version can still be restored.
  const bool readable = LoadRecord(roster.data_path, entry.record_name, current).ok;
  // Collected in the order of versions, so that times[i] can be shown for versions[i].
  std::vector<RecordVersion> kept;
  for (const StudentVersion& version : versions) {
    kept.push_back(version.version);
  }
  const std::vector<std::string> times = VersionTimeTexts(kept);
  PickList list = VersionList(entry, versions, times, readable ? &current : nullptr);
  std::string status = VersionStatus(versions);
  // Enter shows the version beside the current record; Enter there asks to restore it.
  const auto confirm = [&](size_t chosen, std::string& shown) {
    PickList compare =
        CompareList(entry, versions[chosen], times[chosen], readable ? &current : nullptr);
    const PickOutcome compared = PickFromList(compare, versions[chosen].entry.error);
    // A stop is passed outward to end the whole action; leaving the comparison in another way goes
    // back to the list of versions.
    if (compared != PickOutcome::kChosen) {
      return compared == PickOutcome::kStopped ? Confirmation::kStopped : Confirmation::kShowAgain;
    }
    // Refused before the question, and the list stays: the edit may end while it shows.
    if (std::string in_use = InUseLine(roster); !in_use.empty()) {
      shown = std::move(in_use);
      return Confirmation::kShowAgain;
    }
    return ConfirmYesNo("Restore " + times[chosen] + "? The current one becomes history. (y/n)",
                        "Nothing restored.", shown);
  };
  bool stopped = false;
  const std::optional<size_t> taken = PickConfirmed(list, status, stopped, confirm);
  // Tested before taken, so that a stop reaches the caller as StoppedEnd and not as the plain
  // nullopt of a cancel.
  if (stopped) {
    return StoppedEnd();
  }
  if (!taken) {
    return std::nullopt;
  }
  const std::string& when = times[*taken];
  const FileStatus restored =
      RestoreVersion(roster.data_path, entry.record_name, versions[*taken].version);
  // Done after a failed restore too. The record is then selected by name, since its position may
  // differ in the new listing.
  RelistClass(roster);
  SelectRecord(roster, entry.record_name);
  roster.message = restored.ok ? RestoredMessage(entry.record_name, when) : restored.message;
  return std::nullopt;
}

}  // namespace mb
