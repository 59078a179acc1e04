#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "class/period_results.h"
#include "class/roster_order.h"
#include "grading/grade_record.h"
#include "grading/record_numbers.h"
#include "platform/system/file_system_kind.h"
#include "records/record_file.h"

namespace mb {

// Where a student stands, as MARKBOOK would show it after the form is left.
// kNoCutoffs and kCutoffsOutOfOrder have an average but no letter that would mean anything.
enum class StudentStanding {
  kGraded,
  kWeightsRejected,
  kNoScores,
  kUnreadable,
  kNoCutoffs,
  kCutoffsOutOfOrder,
};

// One line of the class list.
struct RosterEntry {
  std::string record_name;
  std::string student_name;  // field 1, CP437 bytes
  StudentStanding standing = StudentStanding::kNoScores;
  int16_t final_average = 0;  // the adjusted final average, when HasFinalAverage
  std::string letter;         // two characters ("A ", "B+"), empty when no cut-off holds
  std::string error;          // when unreadable: what failed and why
  PeriodResults periods;      // the averages the form shows, for statistics and reports
  std::string in_use_by;      // who edits the record now (see MarkStudentsInUse); empty if nobody
  std::string name_key;       // the student name's sort key (NameSortKey), made once
  // The adjusted standing to date (AdjustedStandingToDate), when the student has one.
  std::optional<int16_t> to_date;
  // The entry's place in name order among the entries it was sorted with, so that the other
  // orders never compare names; kNoNameRank until then and after the name changes.
  uint32_t name_rank = kNoNameRank;
  static constexpr uint32_t kNoNameRank = UINT32_MAX;
};

// The students of one class folder, in list order.
struct ClassListing {
  FileStatus status;  // not ok when the record folder could not be listed
  std::vector<RosterEntry> entries;
  RosterOrder order;  // the order the entries are in
  // The lock files the folder listing held beside the records, for MarkListedStudentsInUse.
  std::vector<std::string> lock_files;
};

// Fills the name, standing, final average and letter of `entry` from a loaded record, through the
// same grade code MARKBOOK runs.
void GradeStudent(const GradeRecord& record, RosterEntry& entry);

// GradeStudent from the numbers of a record's values and its student name.
void GradeStudent(const RecordNumbers& numbers, std::string_view student_name, RosterEntry& entry);

// The RecordNames of the record files under `data_path`: the files of the folder it names whose
// names begin with its last part and end in ".scr", in no particular order; the class defaults
// record is no student and is left out.
FileStatus FindRecordNames(std::string_view data_path, std::vector<std::string>& record_names);

// Called with each record as it is loaded, for a caller that needs more of it than the list keeps.
using LoadedRecordHook = std::function<void(const std::string& record_name, const GradeRecord&)>;

// The threads a listing of `records` records takes: as many as SetClassWorkers set, else one per
// 1,024 records, at most 8 and no more than the cores this process may run on; on a network
// file system, whose reads wait on the server, one per 8 records up to 16 whatever the cores.
// Never more than the records.
size_t ClassWorkerCount(size_t records, FileSystemKind kind = FileSystemKind::kLocal);

// Sets the threads every listing takes from now on (0: ClassWorkerCount's own choice).
void SetClassWorkers(int workers);

// Loads and grades every record file under `data_path`, sorted by name. A record that cannot be
// read becomes an unreadable entry; only a folder that cannot be listed fails the whole. The
// folder is opened once and each record costs an open, an fstat, a read and a close. A large
// class, or any class on a network file system, is loaded by `workers` threads at once (0:
// ClassWorkerCount's for the folder's file system).
ClassListing ListClass(std::string_view data_path, int workers = 0);

// ListClass sorted in `order`.
ClassListing ListClass(std::string_view data_path, RosterOrder order);

// ListClass, calling `on_loaded` with each record read (one call at a time, in no set order).
ClassListing ListClass(std::string_view data_path, const LoadedRecordHook& on_loaded,
                       int workers = 0, RosterOrder order = {});

// What the grade column shows beside the average: the letter, "weights rejected", "no scores",
// "unreadable", "no cut-offs" or "bad cut-off order" (cut-offs not descending).
std::string StandingText(const RosterEntry& entry);

// True when the entry has a final average to show: graded, or graded but for its cut-offs.
bool HasFinalAverage(const RosterEntry& entry);

}  // namespace mb
