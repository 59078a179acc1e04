#include "roster/import_option.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "class/class_defaults.h"
#include "class/class_folder.h"
#include "class/class_import.h"
#include "class/class_listing.h"
#include "class/new_student.h"
#include "class/school_ids.h"
#include "platform/pc/cp437.h"
#include "platform/system/command_line.h"
#include "platform/system/files.h"
#include "records/record_file.h"
#include "reports/class_csv.h"

namespace mb {
namespace {

int Unusable(const std::string& message) {
  std::fprintf(stderr, "roster: %s\n", TerminalText(message).c_str());
  return 1;
}

// Every line about the file, a row's or the header's, in the one form FILE:LINE: text.
void SayAboutLine(const std::string& csv_path, int line, const std::string& text) {
  if (line > 0) {
    std::fprintf(stderr, "roster: %s:%d: %s\n", TerminalText(csv_path).c_str(), line,
                 TerminalText(text).c_str());
  } else {
    std::fprintf(stderr, "roster: %s: %s\n", TerminalText(csv_path).c_str(),
                 TerminalText(text).c_str());
  }
}

void SayRefused(const std::string& csv_path, const RefusedRow& row) {
  SayAboutLine(csv_path, row.line, row.reason);
}

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// An import runs unattended, so it cannot stop to ask for the class defaults as N does; the
// students go in without, and the note says what that means and how to give them some.
void NoteMissingDefaults(const std::string& data_path, const ImportPlan& plan) {
  if (plan.students.empty() || ClassDefaultsExist(data_path)) {
    return;
  }
  std::fputs(
      "roster: this class has no defaults: the students get no weights or cut-offs.\n"
      "roster: in roster, d sets them (the usual cut-offs offered) and a applies them.\n",
      stderr);
}

// Adds the identifiers of the students added to the class's file; the class's own name for the
// column stays once it has one.
bool KeepSchoolIds(const ImportPlan& plan, const std::vector<const PlannedStudent*>& added) {
  if (plan.id_column.empty()) {
    return true;
  }
  SchoolIds ids;
  FileStatus kept = LoadSchoolIds("", ids);
  if (kept.ok) {
    if (ids.by_record.empty()) {
      ids.column = plan.id_column;
    }
    for (const PlannedStudent* student : added) {
      if (!student->school_id.empty()) {
        ids.by_record[student->record_name] = student->school_id;
      }
    }
    kept = SaveSchoolIds("", ids);
  }
  if (!kept.ok) {
    std::fprintf(stderr, "roster: %s: the school identifiers are not kept\n", kept.message.c_str());
  }
  return kept.ok;
}

}  // namespace

int ImportClassList(const std::string& csv_path, const std::string& id_column) {
  if (!IsClassFolder(".")) {
    return Unusable("no drive.bas here: this is not a class folder");
  }
  std::string data_path;
  const FileStatus read_path = ReadDataPath(data_path);
  if (!read_path.ok) {
    return Unusable(read_path.message);
  }
  std::string csv;
  const FileError read = ReadWholeFile(csv_path, csv);
  if (!read.ok()) {
    return Unusable("cannot read \"" + csv_path + "\": " + std::strerror(read.error_number));
  }
  const ClassListing listing = ListClass(data_path);
  if (!listing.status.ok) {
    return Unusable(listing.status.message);
  }
  std::vector<ExistingStudent> existing;
  existing.reserve(listing.entries.size());
  for (const RosterEntry& entry : listing.entries) {
    existing.push_back({entry.record_name, entry.student_name});
  }
  const ImportPlan plan = PlanImport(csv, existing, id_column);
  if (!plan.encoding_note.empty()) {
    SayAboutLine(csv_path, 0, plan.encoding_note);
  }
  if (!plan.problem.empty()) {
    SayAboutLine(csv_path, plan.problem_line, plan.problem);
    return 1;
  }
  NoteMissingDefaults(data_path, plan);
  // The refusals come out in file order, those of the plan and of the writing alike.
  size_t refused = 0;
  std::vector<const PlannedStudent*> added;
  auto next_refusal = plan.refused.begin();
  const auto refuse_up_to = [&](int line) {
    for (; next_refusal != plan.refused.end() && next_refusal->line < line; ++next_refusal) {
      SayRefused(csv_path, *next_refusal);
      ++refused;
    }
  };
  for (const PlannedStudent& student : plan.students) {
    refuse_up_to(student.line);
    const FileStatus created =
        CreateStudentRecord(data_path, student.record_name, student.student_name);
    if (created.ok) {
      added.push_back(&student);
      if (!student.note.empty()) {
        SayAboutLine(csv_path, student.line, "note: " + student.note);
      }
    } else {
      SayRefused(csv_path, {student.line, created.message});
      ++refused;
    }
  }
  refuse_up_to(1 << 30);
  const bool ids_kept = KeepSchoolIds(plan, added);
  std::string summary = "added " + Counted(added.size(), "student", "students");
  if (!plan.already_in_class.empty()) {
    summary += ", " + std::to_string(plan.already_in_class.size()) + " already in the class";
  }
  if (refused > 0) {
    summary += ", " + Counted(refused, "row", "rows") + " refused";
  }
  std::printf("%s\n", summary.c_str());
  return refused == 0 && ids_kept ? 0 : 1;
}

}  // namespace mb
