#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_file.h"

namespace mb {

// How many earlier versions of one record the history folder keeps; the oldest go first.
inline constexpr size_t kMaxVersionsPerRecord = 20;

// The history folder's name inside the folder of the record files.
inline constexpr std::string_view kHistoryFolderName = "history";

// How far ahead of the clock a version's time may be and still count: a clock set back a little
// leaves versions a little in the future, but one dated years ahead was never kept by this clock.
inline constexpr int64_t kVersionTimeAheadLimitNs = 86'400'000'000'000;  // a day

// One kept version of a record: the file <folder><name>.scr.
struct RecordVersion {
  std::string folder;   // the history folder, with its final "/"
  std::string name;     // the file's name without ".scr", as LoadRecord takes a RecordName
  int64_t time_ns = 0;  // when it stopped being the current record (ns since 1970, UTC)
  // False when the time in the name is none this clock can have kept: a date that no time value
  // holds (before 1678 or after 2262), or one further ahead of the clock than
  // kVersionTimeAheadLimitNs. Such a version is listed after the others, never as the newest,
  // and its time_ns means nothing (0 when the date does not fit).
  bool in_range = true;
};

// The history folder of the records under `data_path`: the folder DataPath names, then
// "history/" ("records/" gives "records/history/", an empty DataPath "history/").
std::string HistoryFolder(std::string_view data_path);

// A time as the history's file names spell it, UTC to the nanosecond: "20261224T002830.
// 123456789Z" (without the blank); sorting these texts sorts the times.
std::string VersionStamp(int64_t unix_ns);

// The time a VersionStamp spells, or none when `stamp` is not one or spells a date that no time
// value holds (before 1678 or after 2262).
std::optional<int64_t> ParseVersionStamp(std::string_view stamp);

// The stamp part of a version's file name ("20261224T002830.123456789Z"), as it is written.
std::string_view VersionStampText(const RecordVersion& version);

// The version of `record_name` kept at `time_ns`: named by the record file's own name (the last
// part of DataPath and the RecordName), a dot and the stamp, in the history folder.
RecordVersion VersionAt(std::string_view data_path, std::string_view record_name, int64_t time_ns);

// The path of a version's file.
std::string VersionFileName(const RecordVersion& version);

// `version` under the RecordName `record_name`, its stamp written as it was.
RecordVersion RenamedVersion(std::string_view data_path, std::string_view record_name,
                             const RecordVersion& version);

// Puts versions in order, newest first, those out of range after the rest (by name).
void SortNewestFirst(std::vector<RecordVersion>& versions);

// The kept versions of `record_name`, newest first and those out of range last; none when there
// is no history folder.
FileStatus ListRecordVersions(std::string_view data_path, std::string_view record_name,
                              std::vector<RecordVersion>& versions);

// One kept version and the RecordName it belongs to.
struct KeptVersion {
  std::string record_name;
  RecordVersion version;
};

// Every kept version of every record under `data_path`, read in one pass over the history
// folder, in no particular order; none when there is no history folder.
FileStatus ListKeptVersions(std::string_view data_path, std::vector<KeptVersion>& kept);

// Copies the current record file of `record_name` into its history (making the history folder
// when there is none) and drops its oldest versions beyond kMaxVersionsPerRecord (those out of
// range are not counted, nor dropped). A missing record file has nothing to keep and succeeds,
// and so does one whose bytes are those of the newest version kept: a save that changed nothing
// keeps no second copy. Never touches the record file itself.
FileStatus KeepRecordHistory(std::string_view data_path, std::string_view record_name);

// KeepRecordHistory of `bytes`, what was just read of the record file, in place of reading it
// again. The copy is read back (past the caches) and compared with `bytes`; one that differs is
// removed and the keeping fails, so that the history never holds a cut copy.
FileStatus KeepRecordBytes(std::string_view data_path, std::string_view record_name,
                           std::string_view bytes);

// Moves the record file of `record_name` into its history as its newest version (its inode
// goes along unchanged), then drops the oldest beyond kMaxVersionsPerRecord. `moved` receives
// the version made.
FileStatus MoveRecordIntoHistory(std::string_view data_path, std::string_view record_name,
                                 RecordVersion& moved);

// Loads the kept version's file, which must be a plain file with one name (never a link), and
// holds all 102 values; `bytes` receives the file as it is.
FileStatus LoadVersionFile(const RecordVersion& version, GradeRecord& record, std::string& bytes);

}  // namespace mb
