#include "class/class_listing.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

#include "class/class_defaults.h"
#include "class/class_order.h"
#include "class/cutoff_rule.h"
#include "grading/field_numbers.h"
#include "grading/grade_rules.h"
#include "grading/letter_rules.h"
#include "grading/standing_to_date.h"
#include "platform/system/files.h"
#include "platform/system/path_parts.h"
#include "platform/system/readable_file.h"

namespace mb {
namespace {

// Where the record files of a data path are: the folder (with its slash, or empty for the
// current one) and the start every record file name has.
struct RecordPlace {
  std::string folder;
  std::string_view prefix;
};

RecordPlace PlaceOf(std::string_view data_path) {
  const PathParts parts = SplitPath(data_path);
  return {std::string(parts.folder), parts.name};
}

// A dangling link or a file that vanished still shows, as unreadable, so nothing hides. The
// class defaults share the record file format but are no student.
bool MayBeRecordFile(const FolderEntry& entry, std::string_view prefix) {
  const std::string_view name = entry.name;
  return name.size() > prefix.size() + kRecordSuffix.size() && name.starts_with(prefix) &&
         name.ends_with(kRecordSuffix) &&
         (entry.kind == PathKind::kFile || entry.error_number != 0) &&
         !IsClassDefaultsName(
             name.substr(prefix.size(), name.size() - prefix.size() - kRecordSuffix.size()));
}

// Opens the record folder and lists the names of its record files, which stay in `entries`
// (the others are dropped).
FileStatus ListRecordFiles(const RecordPlace& place, OpenFolder& folder,
                           std::vector<FolderEntry>& entries) {
  const std::string open_name = place.folder.empty() ? std::string(".") : place.folder;
  FileError listed = OpenFolderAt(open_name, folder);
  if (listed.ok()) {
    listed = ListFolderEntries(folder, entries);
  }
  if (!listed.ok()) {
    return {false, "cannot list record folder \"" + open_name +
                       "\": " + std::strerror(listed.error_number)};
  }
  std::erase_if(entries,
                [&](const FolderEntry& entry) { return !MayBeRecordFile(entry, place.prefix); });
  return {};
}

std::string RecordNameOf(std::string_view file_name, std::string_view prefix) {
  return std::string(
      file_name.substr(prefix.size(), file_name.size() - prefix.size() - kRecordSuffix.size()));
}

// Records a worker should have at least, so that starting it pays.
constexpr size_t kRecordsPerWorker = 1024;
constexpr size_t kMostWorkers = 8;

size_t WorkerCount(size_t records, int asked) {
  if (asked > 0) {
    return std::clamp<size_t>(static_cast<size_t>(asked), 1, std::max<size_t>(1, records));
  }
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<size_t>(records / kRecordsPerWorker, 1, std::min(cores, kMostWorkers));
}

}  // namespace

void GradeStudent(const GradeRecord& record, RosterEntry& entry) {
  entry.student_name = record.value[field::kName];
  entry.name_key.clear();  // made again for the new name when the list is sorted
  entry.letter.clear();
  entry.error.clear();
  entry.to_date.reset();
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
  entry.to_date = AdjustedStandingToDate(evaluation, record);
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

namespace {

// The hook sees each record as it is loaded; with several workers it is called one at a time.
struct RecordHook {
  const LoadedRecordHook* call = nullptr;
  std::mutex one_at_a_time;
};

void LoadEntry(const OpenFolder& folder, const std::string& file_name, std::string_view prefix,
               std::string_view data_path, GradeRecord& record, RosterEntry& entry,
               RecordHook& hook) {
  entry.record_name = RecordNameOf(file_name, prefix);
  const FileStatus loaded = LoadRecordIn(folder, file_name, data_path, entry.record_name, record);
  if (loaded.ok) {
    GradeStudent(record, entry);
    if (hook.call != nullptr && *hook.call) {
      const std::lock_guard<std::mutex> held(hook.one_at_a_time);
      (*hook.call)(entry.record_name, record);
    }
  } else {
    entry.standing = StudentStanding::kUnreadable;
    entry.error = loaded.message;
  }
}

}  // namespace

FileStatus FindRecordNames(std::string_view data_path, std::vector<std::string>& record_names) {
  record_names.clear();
  const RecordPlace place = PlaceOf(data_path);
  OpenFolder folder;
  std::vector<FolderEntry> files;
  const FileStatus listed = ListRecordFiles(place, folder, files);
  CloseFolder(folder);
  for (const FolderEntry& file : files) {
    record_names.push_back(RecordNameOf(file.name, place.prefix));
  }
  return listed;
}

ClassListing ListClass(std::string_view data_path, int workers) {
  return ListClass(data_path, LoadedRecordHook(), workers);
}

ClassListing ListClass(std::string_view data_path, const LoadedRecordHook& on_loaded, int workers) {
  ClassListing listing;
  RecordHook hook;
  hook.call = &on_loaded;
  const RecordPlace place = PlaceOf(data_path);
  OpenFolder folder;
  std::vector<FolderEntry> files;
  listing.status = ListRecordFiles(place, folder, files);
  listing.entries.resize(files.size());
  // Each worker loads a stretch of its own into entries already in place; the open folder and
  // the system-call table are only read meanwhile.
  const auto load = [&](size_t first, size_t last) {
    GradeRecord record;  // reused, so that its values keep their room from file to file
    for (size_t i = first; i < last; ++i) {
      LoadEntry(folder, files[i].name, place.prefix, data_path, record, listing.entries[i], hook);
    }
  };
  const size_t count = WorkerCount(files.size(), workers);
  std::vector<std::thread> threads;
  threads.reserve(count - 1);
  const size_t stretch = (files.size() + count - 1) / count;
  for (size_t worker = 1; worker < count; ++worker) {
    threads.emplace_back(load, worker * stretch, std::min(files.size(), (worker + 1) * stretch));
  }
  load(0, std::min(files.size(), stretch));
  for (std::thread& thread : threads) {
    thread.join();
  }
  CloseFolder(folder);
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
