#include "class/class_listing.h"

#include <algorithm>
#include <atomic>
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
#include "platform/system/file_system_kind.h"
#include "platform/system/files.h"
#include "platform/system/path_parts.h"
#include "platform/system/readable_file.h"
#include "platform/system/record_lock.h"
#include "platform/system/usable_cores.h"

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
// (the others are dropped, the lock files kept in `lock_files` when it is given).
FileStatus ListRecordFiles(const RecordPlace& place, OpenFolder& folder,
                           std::vector<FolderEntry>& entries,
                           std::vector<std::string>* lock_files = nullptr) {
  const std::string open_name = place.folder.empty() ? std::string(".") : place.folder;
  FileError listed = OpenFolderAt(open_name, folder);
  if (listed.ok()) {
    listed = ListFolderEntries(folder, entries);
  }
  if (!listed.ok()) {
    return {false, "cannot list record folder \"" + open_name +
                       "\": " + std::strerror(listed.error_number)};
  }
  for (const FolderEntry& entry : entries) {
    if (lock_files != nullptr && IsRecordLockName(entry.name)) {
      lock_files->push_back(entry.name);
    }
  }
  std::erase_if(entries,
                [&](const FolderEntry& entry) { return !MayBeRecordFile(entry, place.prefix); });
  entries.shrink_to_fit();
  return {};
}

std::string RecordNameOf(std::string_view file_name, std::string_view prefix) {
  return std::string(
      file_name.substr(prefix.size(), file_name.size() - prefix.size() - kRecordSuffix.size()));
}

// Records a worker should have at least, so that starting it pays.
constexpr size_t kRecordsPerWorker = 1024;
constexpr size_t kMostWorkers = 8;
// On a network file system a record costs round trips to the server, not processor time: the
// threads mostly wait, so more of them than cores pay, and from a few records on.
constexpr size_t kRecordsPerRemoteWorker = 8;
constexpr size_t kMostRemoteWorkers = 16;

std::atomic<int> g_workers_set{0};

size_t WorkerCount(size_t records, int asked, FileSystemKind kind) {
  if (asked > 0) {
    return std::clamp<size_t>(static_cast<size_t>(asked), 1, std::max<size_t>(1, records));
  }
  return ClassWorkerCount(records, kind);
}

}  // namespace

size_t ClassWorkerCount(size_t records, FileSystemKind kind) {
  if (const int set = g_workers_set.load(); set > 0) {
    return std::clamp<size_t>(static_cast<size_t>(set), 1, std::max<size_t>(1, records));
  }
  if (IsNetworkFileSystem(kind)) {
    return std::clamp<size_t>(records / kRecordsPerRemoteWorker, 1, kMostRemoteWorkers);
  }
  // The affinity mask, not the machine: on two allowed cores eight threads only take turns.
  const auto cores = static_cast<size_t>(UsableCores());
  return std::clamp<size_t>(records / kRecordsPerWorker, 1, std::min(cores, kMostWorkers));
}

void SetClassWorkers(int workers) {
  g_workers_set.store(std::max(workers, 0));
}

void GradeStudent(const GradeRecord& record, RosterEntry& entry) {
  GradeStudent(NumbersOf(record), record.value[field::kName], entry);
}

void GradeStudent(const RecordNumbers& record, std::string_view student_name, RosterEntry& entry) {
  entry.student_name = student_name;
  entry.name_key.clear();  // made again for the new name when the list is sorted
  entry.name_rank = RosterEntry::kNoNameRank;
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
      if (const int letter = LetterGradeIndex(entry.final_average, record); letter >= 0) {
        entry.letter = kLetterGrades[static_cast<size_t>(letter)];
      }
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

// What one worker keeps from record to record, so that nothing is allocated per record.
struct LoadRoom {
  RecordRead read;
  RecordNumbers numbers;
  GradeRecord record;  // only for a hook, which sees the values as text
};

void LoadEntry(const OpenFolder& folder, const std::string& file_name, std::string_view prefix,
               std::string_view data_path, LoadRoom& room, RosterEntry& entry, RecordHook& hook) {
  entry.record_name = RecordNameOf(file_name, prefix);
  const FileStatus loaded =
      ReadRecordTextsIn(folder, file_name, data_path, entry.record_name, room.read);
  if (loaded.ok) {
    // Each value is read once, into its number; only the name is kept as text.
    ReadRecordNumbers(room.read.texts, room.numbers);
    GradeStudent(room.numbers, room.read.texts[field::kName], entry);
    if (hook.call != nullptr && *hook.call) {
      for (int field = 1; field <= kFieldCount; ++field) {
        room.record.value[static_cast<size_t>(field)].assign(
            room.read.texts[static_cast<size_t>(field)]);
      }
      const std::lock_guard<std::mutex> held(hook.one_at_a_time);
      (*hook.call)(entry.record_name, room.record);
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

ClassListing ListClass(std::string_view data_path, RosterOrder order) {
  return ListClass(data_path, LoadedRecordHook(), 0, order);
}

ClassListing ListClass(std::string_view data_path, const LoadedRecordHook& on_loaded, int workers,
                       RosterOrder order) {
  ClassListing listing;
  RecordHook hook;
  hook.call = &on_loaded;
  const RecordPlace place = PlaceOf(data_path);
  OpenFolder folder;
  std::vector<FolderEntry> files;
  listing.status = ListRecordFiles(place, folder, files, &listing.lock_files);
  listing.entries.resize(files.size());
  // Each worker loads a stretch of its own into entries already in place; the open folder and
  // the system-call table are only read meanwhile.
  const auto load = [&](size_t first, size_t last) {
    LoadRoom room;  // reused, so that nothing is allocated from file to file
    for (size_t i = first; i < last; ++i) {
      LoadEntry(folder, files[i].name, place.prefix, data_path, room, listing.entries[i], hook);
    }
    // The sort keys of the names too, each worker its own: the collation's keys are costly.
    if (first < last) {
      MakeNameKeys(std::span(listing.entries).subspan(first, last - first));
    }
  };
  const size_t count = WorkerCount(files.size(), workers,
                                   FileSystemKindOf(place.folder.empty() ? "." : place.folder));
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
  files = {};  // the names are in the entries now
  SortListing(listing, order);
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
