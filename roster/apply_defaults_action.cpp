/*
 * Hands the class defaults on to students of the list and leaves a one-line result in
 * roster.message. ApplyDefaults first checks that there are defaults and students, then asks which
 * parts to apply and to whom, and only then calls ApplyClassDefaults. A cancel at either question
 * therefore ends with no record touched. Afterwards the marks are reduced to the students not
 * reached, the list is read again and the counts are put into words that fit the console's width.
 */
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "class/apply_defaults.h"
#include "class/class_defaults.h"
#include "platform/pc/console.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_order.h"
#include "roster/student_marks.h"
#include "roster/student_words.h"

namespace mb {
namespace {

struct PartChoice {
  char key;
  DefaultsParts parts;
  const char* words;
};

// The flags stand in the order weights, notes, cut-offs. Each key must also be among the letters
// AskParts gives to AskChoice. The words begin in lower case because the question uses them in
// mid-sentence; AppliedSummary raises the first letter itself.
constexpr PartChoice kPartChoices[] = {
    {'w', {true, false, false}, "weights"},
    {'c', {false, false, true}, "cut-offs"},
    {'n', {false, true, false}, "notes"},
    {'a', {true, true, true}, "weights, cut-offs and notes"},
};

// A cancelled question and a requested stop both arrive here as a missing answer, so the stop has
// to be tested first; otherwise the list would carry on with a message.
ActionResult NothingApplied(Roster& roster) {
  if (StopRequested()) {
    return StoppedEnd();
  }
  roster.message = "The class defaults were not applied.";
  return std::nullopt;
}

const PartChoice* AskParts() {
  const char key = AskChoice(
      "Apply which defaults? W weights, C cut-offs, N notes, A all three (Esc cancels)", "wcna");
  for (const PartChoice& choice : kPartChoices) {
    if (choice.key == key) {
      return &choice;
    }
  }
  // A key outside the table counts as a cancel.
  return nullptr;
}

// Every student of the list, after the user says yes.
std::optional<std::vector<std::string>> ConfirmEveryStudent(const Roster& roster,
                                                            const char* words) {
  std::vector<std::string> names;
  for (const RosterEntry& entry : roster.listing.entries) {
    names.push_back(entry.record_name);
  }
  const size_t count = names.size();
  const std::string whom =
      count == 1 ? "the one student" : "all " + std::to_string(count) + " students";
  // Anything but a clear yes, a cancel included, applies nothing.
  if (AskYesNo("Apply the " + std::string(words) + " to " + whom + "? (y/n)") != Answer::kYes) {
    return std::nullopt;
  }
  return names;
}

std::vector<std::string> NamesOf(const std::vector<SkippedStudent>& skipped) {
  std::vector<std::string> names;
  for (const SkippedStudent& student : skipped) {
    names.push_back(student.record_name);
  }
  return names;
}

// How many changed, then who was skipped as in use, then what failed, as room allows: a reason
// is dropped before a count, and names give way to "and N more".
std::string AppliedSummary(const AppliedDefaults& applied, const char* words) {
  const auto width = static_cast<size_t>(ConsoleCols());
  const size_t changed = applied.changed.size();
  // With the words "weights" and three changed students this gives "Weights applied: 3 students
  // changed".
  std::string line = std::string(1, static_cast<char>(std::toupper(words[0]))) + (words + 1) +
                     " applied: " + std::to_string(changed) +
                     (changed == 1 ? " student changed" : " students changed");
  if (applied.unchanged > 0) {
    line += ", " + std::to_string(applied.unchanged) + " had them";
  }
  line += ".";
  // What failed is counted whatever the names take; its reason only where room is left.
  const std::string failed =
      applied.failed.empty() ? "" : " " + std::to_string(applied.failed.size()) + " not changed";
  if (!applied.in_use.empty()) {
    const std::string lead = " In use, skipped: ";
    // Room is set aside for the full stop after the names and for the failure count with its own
    // full stop. On 80 columns, a line of 36 and the lead of 18 leave 25 for names; " 2 not
    // changed" takes 15 of those, leaving 10. The sizes are unsigned, so the next line compares
    // before it subtracts.
    const size_t used = line.size() + lead.size() + 1 + (failed.empty() ? 0 : failed.size() + 1);
    line += lead + NamesWithin(NamesOf(applied.in_use), width > used ? width - used : 0) + ".";
  }
  if (!applied.failed.empty()) {
    // Only the first failure is explained; the others are just in the count.
    const std::string reason =
        ": " + applied.failed.front().record_name + ", " + applied.failed.front().reason;
    line += line.size() + failed.size() + reason.size() <= width ? failed + reason : failed + ".";
  }
  const std::string unkept =
      " History not kept for " + std::to_string(applied.history_notes.size()) + ".";
  if (!applied.history_notes.empty() && line.size() + unkept.size() <= width) {
    line += unkept;
  }
  return line;
}

// The marked students the defaults did not reach stay marked, for another try; the rest are
// done with.
void KeepMarksOfSkipped(Roster& roster, const AppliedDefaults& applied) {
  // Clearing first drops the marks of students who were changed or already had the defaults.
  roster.view.marked.clear();
  for (const std::vector<SkippedStudent>* skipped : {&applied.in_use, &applied.failed}) {
    for (const SkippedStudent& student : *skipped) {
      roster.view.marked.insert(student.record_name);
    }
  }
}

}  // namespace

ActionResult ApplyDefaults(Roster& roster) {
  if (!ClassDefaultsExist(roster.data_path)) {
    roster.message = "The class has no defaults yet: D makes them.";
    return std::nullopt;
  }
  if (roster.listing.entries.empty()) {
    roster.message = "No students to apply the class defaults to.";
    return std::nullopt;
  }
  GradeRecord defaults;
  // Loaded before any question, so that unreadable defaults are reported before the user has
  // answered anything.
  if (const FileStatus loaded = LoadClassDefaults(roster.data_path, defaults); !loaded.ok) {
    roster.message = "Not applied: " + loaded.message;
    return std::nullopt;
  }
  const PartChoice* choice = AskParts();
  if (choice == nullptr) {
    return NothingApplied(roster);
  }
  // No value means cancelled, an empty list means every student, and a filled list means the
  // marked ones.
  std::optional<std::vector<std::string>> names = AskWhichStudents(roster, "Apply them to");
  // Must be noted before ConfirmEveryStudent fills the empty list, since after that both cases
  // look alike and the marks would be rewritten for a run that did not use them.
  const bool to_marked = names && !names->empty();
  if (names && names->empty()) {
    names = ConfirmEveryStudent(roster, choice->words);
  }
  if (!names) {
    return NothingApplied(roster);
  }
  DrawStatusLine("Applying the class defaults...");
  const AppliedDefaults applied =
      ApplyClassDefaults(roster.data_path, defaults, choice->parts, *names);
  if (to_marked) {
    KeepMarksOfSkipped(roster, applied);
  }
  RelistClass(roster);
  roster.message = AppliedSummary(applied, choice->words);
  return std::nullopt;
}

}  // namespace mb
