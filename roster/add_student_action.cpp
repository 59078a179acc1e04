#include <cstdint>
#include <string>

#include "class/class_defaults.h"
#include "class/class_listing.h"
#include "class/class_order.h"
#include "class/new_student.h"
#include "class/record_name.h"
#include "class/record_text.h"
#include "class/students_in_use.h"
#include "platform/pc/console.h"
#include "records/record_file.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_order.h"

namespace mb {
namespace {

// Field 1 of the form holds 25 characters.
constexpr size_t kStudentNameLength = 25;

// A double quote cannot live in a record file value, so the prompt does not take one.
bool IsNameCharacter(uint8_t code) {
  return code >= 0x20 && code != '"';
}

// A cancelled prompt adds nothing; a stop ends the run.
ActionResult Cancelled(Roster& roster) {
  if (StopRequested()) {
    return StoppedEnd();
  }
  roster.message = "No student added.";
  return std::nullopt;
}

// What the offer of class defaults leads to.
enum class Offer { kAddStudent, kStayInList, kEditDefaults };

// Where a class has no defaults, the first student is the moment to set them: every student
// added after them starts from their weights and cut-offs. Asked once a run; the teacher may go
// on without.
Offer OfferClassDefaults(Roster& roster) {
  if (roster.defaults_offered || ClassDefaultsExist(roster.data_path)) {
    return Offer::kAddStudent;
  }
  roster.defaults_offered = true;
  const Answer answer =
      AskYesNo("No class defaults yet: set weights and cut-offs first? y/n (n: add without)");
  if (answer == Answer::kCancelled) {
    roster.message = "No student added.";
    return Offer::kStayInList;
  }
  if (answer == Answer::kNo) {
    return Offer::kAddStudent;
  }
  const FileStatus created = CreateClassDefaults(roster.data_path, UsualClassDefaults());
  if (!created.ok) {
    roster.message = created.message;
    return Offer::kStayInList;
  }
  return Offer::kEditDefaults;
}

}  // namespace

ActionResult AddStudent(Roster& roster) {
  switch (OfferClassDefaults(roster)) {
    case Offer::kAddStudent:
      break;
    case Offer::kStayInList:
      return StopRequested() ? StoppedEnd() : ActionResult();
    case Offer::kEditDefaults:
      return RosterEnd{
          RosterEndKind::kEdit, std::string(kClassDefaultsName), {}, roster.view_state};
  }
  std::string name;
  if (!PromptLine("New student's record name (letters, digits, - and _): ", kMaxRecordNameLength,
                  IsRecordNameCharacter, name)) {
    return Cancelled(roster);
  }
  if (name.empty()) {
    roster.message = "No student added.";
    return std::nullopt;
  }
  if (!IsValidRecordName(name)) {
    roster.message = "A record name cannot begin with \"-\": no student added.";
    return std::nullopt;
  }
  if (RecordFileExists(roster.data_path, name)) {
    roster.message =
        "\"" + RecordFileName(roster.data_path, name) + "\" already exists: no student added.";
    return std::nullopt;
  }
  // A new record of a removed student's name would take that student's history over as its own.
  bool removed = false;
  if (const FileStatus looked = FindRemovedName(roster.data_path, name, removed); !looked.ok) {
    roster.message = looked.message;
    return std::nullopt;
  }
  if (removed) {
    roster.message = "\"" + name + "\" was removed: U recovers it; no student added.";
    return std::nullopt;
  }
  std::string student;
  std::vector<LetterChange> changes;
  if (!PromptLine("Student's name (Enter for none): ", kStudentNameLength, IsNameCharacter, student,
                  &changes)) {
    return Cancelled(roster);
  }
  const FileStatus created = CreateStudentRecord(roster.data_path, name, student);
  if (!created.ok) {
    roster.message = created.message;
    return std::nullopt;
  }
  RelistClass(roster);
  SelectRecord(roster, name);
  roster.message = "Added " + RecordFileName(roster.data_path, name) + ".";
  if (!changes.empty()) {
    // The note goes to the CP437 status line: the letters the record lacks are named, not shown.
    roster.message = "Added " + student + " (" + ChangesInWords(changes) + ").";
  }
  return std::nullopt;
}

}  // namespace mb
