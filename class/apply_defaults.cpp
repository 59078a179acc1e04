/*
 * Copies chosen groups of fields from a class's defaults into the records of the named students,
 * one student after another. Each record is claimed, loaded, merged in memory by WithClassDefaults
 * and saved only when that changes its file text. The outcomes gather in one AppliedDefaults
 * passed along the loop, so a student who is skipped or fails does not stop the rest.
 */
#include "class/apply_defaults.h"

#include "grading/field_numbers.h"
#include "records/record_as_loaded.h"
#include "records/record_claim.h"
#include "records/record_save.h"

namespace mb {
namespace {

constexpr int kWeightCount = 4;
constexpr int kPeriodTextCount = 4;

// Empty values are copied like others, so a default left blank also blanks the student's field.
// With first 2 and count 4, fields 2 to 5 are replaced.
void TakeFields(GradeRecord& record, const GradeRecord& from, int first, int count) {
  for (int f = first; f < first + count; ++f) {
    record.value[static_cast<size_t>(f)] = from.value[static_cast<size_t>(f)];
  }
}

// Applies to one student; the claim is given up when this returns.
void ApplyToStudent(std::string_view data_path, const GradeRecord& defaults, DefaultsParts parts,
                    const std::string& record_name, AppliedDefaults& applied) {
  HeldClaim held;
  // The claim comes before the load, so reading, merging and saving all happen while it is held.
  if (const FileStatus claimed = ClaimRecord(data_path, record_name, "roster", held.lock);
      !claimed.ok) {
    // A failed claim has two meanings: when an editor of the record can be named it is in use,
    // otherwise claiming itself failed.
    const std::string editor = RecordEditor(data_path, record_name);
    (editor.empty() ? applied.failed : applied.in_use).push_back({record_name, claimed.message});
    return;
  }
  GradeRecord record;
  RecordAsLoaded as_loaded;
  if (const FileStatus loaded = LoadRecordForEditing(data_path, record_name, record, as_loaded);
      !loaded.ok) {
    applied.failed.push_back({record_name, loaded.message});
    return;
  }
  const GradeRecord updated = WithClassDefaults(record, defaults, parts);
  // The file texts are compared, not the fields, so a record counts as unchanged exactly when
  // saving would write the same text.
  if (FormatRecordFile(updated) == FormatRecordFile(record)) {
    ++applied.unchanged;
    return;
  }
  const SaveResult saved =
      SaveLoadedRecord(data_path, record_name, updated, as_loaded, /*overwrite_changed=*/false);
  switch (saved.outcome) {
    case SaveOutcome::kSaved:
      applied.changed.push_back(record_name);
      // A note here does not undo the save: the student stays in `changed` as well.
      if (!saved.history_note.empty()) {
        applied.history_notes.push_back(saved.history_note);
      }
      return;
    case SaveOutcome::kChangedOnDisk:
      applied.failed.push_back(
          {record_name, "the record file changed on disk while it was read; not changed"});
      return;
    case SaveOutcome::kFailed:
      applied.failed.push_back({record_name, saved.reason});
      return;
  }
}

}  // namespace

GradeRecord WithClassDefaults(const GradeRecord& record, const GradeRecord& defaults,
                              DefaultsParts parts) {
  GradeRecord out = record;
  if (parts.weights) {
    TakeFields(out, defaults, field::kFirstWeight, kWeightCount);
  }
  if (parts.notes) {
    TakeFields(out, defaults, field::kFirstPeriodText, kPeriodTextCount);
  }
  if (parts.cutoffs) {
    TakeFields(out, defaults, field::kFirstCutoff, field::kCutoffCount);
  }
  return out;
}

AppliedDefaults ApplyClassDefaults(std::string_view data_path, const GradeRecord& defaults,
                                   DefaultsParts parts,
                                   const std::vector<std::string>& record_names) {
  AppliedDefaults applied;
  for (const std::string& name : record_names) {
    ApplyToStudent(data_path, defaults, parts, name, applied);
  }
  return applied;
}

}  // namespace mb
