#include "class/class_listing.h"

#include <cstring>

#include "class/class_defaults.h"
#include "class/class_order.h"
#include "class/cutoff_rule.h"
#include "grading/field_numbers.h"
#include "grading/grade_rules.h"
#include "grading/letter_rules.h"
#include "platform/files.h"

namespace mb {
namespace {

constexpr std::string_view kRecordSuffix = ".scr";

// A dangling link or a file that vanished still shows, as unreadable, so nothing hides.
bool MayBeRecordFile(const std::string& path) {
  PathKind kind = PathKind::kOther;
  return !FindPathKind(path, kind).ok() || kind == PathKind::kFile;
}

}  // namespace

void GradeStudent(const GradeRecord& record, RosterEntry& entry) {
  entry.student_name = record.value[field::kName];
  entry.letter.clear();
  entry.error.clear();
  const GradeEvaluation evaluation = EvaluateGrades(record);
  entry.periods = PeriodResultsOf(evaluation, record);
  if (evaluation.scored_fields == 0) {
    entry.standing = StudentStanding::kNoScores;
    return;
  }
  if (evaluation.rejected) {
    entry.standing = StudentStanding::kWeightsRejected;
    return;
  }
  entry.final_average = AdjustedAverage(evaluation.final_average, record);
  switch (CheckCutoffs(record)) {
    case CutoffUse::kUsable:
      entry.standing = StudentStanding::kGraded;
      entry.letter = LetterGrade(entry.final_average, record);
      return;
    case CutoffUse::kNone:
      entry.standing = StudentStanding::kNoCutoffs;
      return;
    case CutoffUse::kOutOfOrder:
      entry.standing = StudentStanding::kCutoffsOutOfOrder;
      return;
  }
}

FileStatus FindRecordNames(std::string_view data_path, std::vector<std::string>& record_names) {
  record_names.clear();
  const size_t slash = data_path.rfind('/');
  const std::string folder =
      slash == std::string_view::npos ? std::string() : std::string(data_path.substr(0, slash + 1));
  const std::string_view prefix =
      slash == std::string_view::npos ? data_path : data_path.substr(slash + 1);
  const std::string open_name = folder.empty() ? std::string(".") : folder;
  std::vector<std::string> entries;
  const FileError listed = ListFolder(open_name, entries);
  if (!listed.ok()) {
    return {false, "cannot list record folder \"" + open_name +
                       "\": " + std::strerror(listed.error_number)};
  }
  for (const std::string_view name : entries) {
    if (name.size() <= prefix.size() + kRecordSuffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(kRecordSuffix)) {
      continue;
    }
    if (!MayBeRecordFile(folder + std::string(name))) {
      continue;
    }
    const std::string_view record_name =
        name.substr(prefix.size(), name.size() - prefix.size() - kRecordSuffix.size());
    if (!IsClassDefaultsName(record_name)) {
      record_names.emplace_back(record_name);
    }
  }
  return {};
}

ClassListing ListClass(std::string_view data_path, const LoadedRecordHook& on_loaded) {
  ClassListing listing;
  std::vector<std::string> names;
  listing.status = FindRecordNames(data_path, names);
  listing.entries.reserve(names.size());
  for (std::string& name : names) {
    RosterEntry entry;
    entry.record_name = std::move(name);
    GradeRecord record;
    const FileStatus loaded = LoadRecord(data_path, entry.record_name, record);
    if (loaded.ok) {
      GradeStudent(record, entry);
      if (on_loaded) {
        on_loaded(entry.record_name, record);
      }
    } else {
      entry.standing = StudentStanding::kUnreadable;
      entry.error = loaded.message;
    }
    listing.entries.push_back(std::move(entry));
  }
  SortRoster(listing.entries);
  return listing;
}

std::string StandingText(const RosterEntry& entry) {
  switch (entry.standing) {
    case StudentStanding::kGraded:
      return entry.letter;
    case StudentStanding::kWeightsRejected:
      return "weights rejected";
    case StudentStanding::kNoScores:
      return "no scores";
    case StudentStanding::kUnreadable:
      return "unreadable";
    case StudentStanding::kNoCutoffs:
      return "no cut-offs";
    case StudentStanding::kCutoffsOutOfOrder:
      return "bad cut-off order";
  }
  return {};
}

bool HasFinalAverage(const RosterEntry& entry) {
  return entry.standing == StudentStanding::kGraded ||
         entry.standing == StudentStanding::kNoCutoffs ||
         entry.standing == StudentStanding::kCutoffsOutOfOrder;
}

}  // namespace mb
