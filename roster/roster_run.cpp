#include "roster/roster_run.h"

#include <string_view>

#include "app/record_file.h"
#include "platform/console.h"
#include "platform/key_string.h"
#include "roster/class_listing.h"
#include "roster/line_prompt.h"
#include "roster/list_view.h"
#include "roster/new_student.h"
#include "roster/record_name.h"
#include "roster/setup_offer.h"

namespace mb {
namespace {

// Field 1 of the form holds 25 characters.
constexpr size_t kStudentNameLength = 25;

// A double quote cannot live in a record file value, so the prompt does not take one.
bool IsNameCharacter(uint8_t code) {
  return code >= 0x20 && code != '"';
}

void SelectRecord(const ClassListing& listing, std::string_view record_name, ListView& view) {
  for (size_t i = 0; i < listing.entries.size(); ++i) {
    if (listing.entries[i].record_name == record_name) {
      view.selected = static_cast<int>(i);
    }
  }
  RevealSelection(view, static_cast<int>(listing.entries.size()));
}

struct Roster {
  std::string data_path;
  ClassListing listing;
  ListView view;
  std::string message;  // shown once on the status line
};

// Asks for a RecordName and an optional student name and creates the record. Returns false only
// on a stop.
bool AddStudent(Roster& roster) {
  std::string name;
  if (!PromptLine("New student's record name (letters, digits, - and _): ", kMaxRecordNameLength,
                  IsRecordNameCharacter, name)) {
    roster.message = StopRequested() ? "" : "No student added.";
    return !StopRequested();
  }
  if (name.empty()) {
    roster.message = "No student added.";
    return true;
  }
  if (!IsValidRecordName(name)) {
    roster.message = "A record name cannot begin with \"-\": no student added.";
    return true;
  }
  if (RecordFileExists(roster.data_path, name)) {
    roster.message =
        "\"" + RecordFileName(roster.data_path, name) + "\" already exists: no student added.";
    return true;
  }
  std::string student;
  if (!PromptLine("Student's name (Enter for none): ", kStudentNameLength, IsNameCharacter,
                  student)) {
    roster.message = StopRequested() ? "" : "No student added.";
    return !StopRequested();
  }
  const FileStatus created = CreateStudentRecord(roster.data_path, name, student);
  if (!created.ok) {
    roster.message = created.message;
    return true;
  }
  roster.listing = ListClass(roster.data_path);
  SelectRecord(roster.listing, name, roster.view);
  roster.message = "Added " + RecordFileName(roster.data_path, name) + ".";
  return true;
}

std::string StatusFor(const Roster& roster) {
  if (!roster.message.empty()) {
    return roster.message;
  }
  if (roster.listing.entries.empty()) {
    return {};
  }
  const RosterEntry& entry = roster.listing.entries[static_cast<size_t>(roster.view.selected)];
  return entry.standing == StudentStanding::kUnreadable ? entry.error : std::string();
}

}  // namespace

RosterEnd RunRoster(const RosterOptions& options) {
  if (!IsClassFolder(".")) {
    std::string failure;
    switch (OfferClassFolder(options.library, failure)) {
      case SetupOutcome::kMade:
        break;
      case SetupOutcome::kDeclined:
        return {RosterEndKind::kQuit, {}, {}};
      case SetupOutcome::kFailed:
        return {RosterEndKind::kFatal, {}, failure};
      case SetupOutcome::kStopped:
        return {RosterEndKind::kStopped, {}, {}};
    }
  }
  Roster roster;
  const FileStatus read = ReadDataPath(roster.data_path);
  if (!read.ok) {
    return {RosterEndKind::kFatal, {}, read.message};
  }
  roster.listing = ListClass(roster.data_path);
  SelectRecord(roster.listing, options.select, roster.view);
  for (;;) {
    DrawRoster(roster.listing, roster.view, StatusFor(roster));
    roster.message.clear();
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested()) {
      return {RosterEndKind::kStopped, {}, {}};
    }
    const int count = static_cast<int>(roster.listing.entries.size());
    if (MoveSelection(key, count, roster.view)) {
      continue;
    }
    if (key == "q" || key == "Q") {
      return {RosterEndKind::kQuit, {}, {}};
    }
    if (key == "n" || key == "N") {
      if (!AddStudent(roster)) {
        return {RosterEndKind::kStopped, {}, {}};
      }
      continue;
    }
    if (key == std::string(1, static_cast<char>(kEnterCode)) && count > 0) {
      const RosterEntry& entry = roster.listing.entries[static_cast<size_t>(roster.view.selected)];
      if (entry.standing == StudentStanding::kUnreadable) {
        roster.message = "Cannot edit: " + entry.error;
        continue;
      }
      return {RosterEndKind::kEdit, entry.record_name, {}};
    }
  }
}

}  // namespace mb
