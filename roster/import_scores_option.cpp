/*
 * Brings marks from a CSV file into the class through the marks sheet. The file is first turned
 * into a plan against the opened sheet, then rows whose student is locked join the plan's
 * refusals, and only after that are marks set and saved row by row. Refusals found while planning
 * can thus stop the whole import with nothing written, while a save that fails later leaves the
 * rows saved before it in place.
 */
#include "roster/import_scores_option.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "class/class_folder.h"
#include "class/school_ids.h"
#include "class/score_import.h"
#include "class/sheet_save.h"
#include "platform/pc/cp437.h"
#include "platform/system/files.h"
#include "reports/scores_csv.h"

namespace mb {
namespace {

int Unusable(const std::string& message) {
  std::fprintf(stderr, "roster: %s\n", message.c_str());
  return 1;
}

// The reason may quote a student's name, which is CP437 by now and goes out as UTF-8 again.
void SayRefused(const std::string& csv_path, int line, const std::string& reason) {
  std::fprintf(stderr, "roster: %s:%d: %s\n", csv_path.c_str(), line, Cp437ToUtf8(reason).c_str());
}

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

int ImportScores(const std::string& csv_path, bool skip_refused) {
  if (!IsClassFolder(".")) {
    return Unusable("no drive.bas here: this is not a class folder");
  }
  std::string data_path;
  if (const FileStatus read = ReadDataPath(data_path); !read.ok) {
    return Unusable(read.message);
  }
  std::string csv;
  if (const FileError read = ReadWholeFile(csv_path, csv); !read.ok()) {
    return Unusable("cannot read \"" + csv_path + "\": " + SystemReason(read.error_number));
  }
  MarksSheet sheet = OpenMarksSheet(data_path, {});
  if (!sheet.listing.status.ok) {
    return Unusable(sheet.listing.status.message);
  }
  if (!sheet.columns_problem.empty()) {
    return Unusable(sheet.columns_problem);
  }
  // The class CSV's own columns come back with the marks: its school identifiers' too.
  std::vector<std::string> skipped = RosterCsvHeads();
  // The identifiers are optional here: when they cannot be loaded, the import goes on with just
  // the standard heads skipped.
  if (SchoolIds ids; LoadSchoolIds("", ids).ok) {
    skipped.push_back(ids.column);
  }
  ScoreImportPlan plan = PlanScoreImport(csv, sheet, skipped);
  if (!plan.problem.empty()) {
    return Unusable(csv_path + ": " + plan.problem);
  }
  // A student someone edits now is refused like a bad row, before anything is written.
  std::vector<ScoreImportRow> free_rows;
  // Splits the planned rows: locked ones become refusals under their own line number, the rest are
  // moved out, so plan.rows is not to be read after this loop.
  for (ScoreImportRow& row : plan.rows) {
    if (const std::string why = RowLockedReason(sheet, row.sheet_row); !why.empty()) {
      plan.refused.push_back({row.line, why});
    } else {
      free_rows.push_back(std::move(row));
    }
  }
  // Lock refusals were appended behind the plan's own; sorting puts them back in file order for
  // the messages.
  std::sort(plan.refused.begin(), plan.refused.end(),
            [](const RefusedRow& a, const RefusedRow& b) { return a.line < b.line; });
  for (const RefusedRow& refused : plan.refused) {
    SayRefused(csv_path, refused.line, refused.reason);
  }
  if (!plan.refused.empty() && !skip_refused) {
    std::printf("nothing written: %s refused (--skip-refused writes the others)\n",
                Counted(plan.refused.size(), "row", "rows").c_str());
    return 1;
  }
  size_t changed = 0;
  size_t marks = 0;
  size_t failed = 0;
  for (const ScoreImportRow& row : free_rows) {
    for (const ImportedMark& mark : row.marks) {
      SetMark(sheet, row.sheet_row, mark.index, mark.text);
    }
    // Counted before the save, so the total does not depend on what SaveSheetRow leaves pending.
    const size_t row_marks = sheet.rows[static_cast<size_t>(row.sheet_row)].pending.size();
    const RowSave saved = SaveSheetRow(sheet, row.sheet_row);
    if (saved.outcome == RowSaveOutcome::kSaved) {
      ++changed;
      marks += row_marks;
      // A row saved without its history still counts as changed and does not alter the exit
      // status; only the message tells of it.
      if (!saved.history_kept) {
        SayRefused(csv_path, row.line, "saved, but " + saved.message);
      }
    } else if (saved.outcome != RowSaveOutcome::kNothing) {
      // A row with nothing to save lands in neither count. A failed one does not stop the loop, so
      // later rows are still tried.
      SayRefused(csv_path, row.line, "not saved: " + saved.message);
      ++failed;
    }
  }
  std::string summary = "changed " + Counted(changed, "student", "students") + " (" +
                        Counted(marks, "mark", "marks") + ")";
  if (!plan.refused.empty() || failed > 0) {
    summary += ", " + Counted(plan.refused.size() + failed, "row", "rows") + " refused";
  }
  std::printf("%s\n", summary.c_str());
  // Skipped refusals still give 1, even though the other rows were written.
  return plan.refused.empty() && failed == 0 ? 0 : 1;
}

}  // namespace mb
