#include "records/record_history.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

#include "platform/system/class_files.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "platform/system/fresh_read.h"
#include "platform/system/path_parts.h"

namespace mb {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr int64_t kSecondsPerDay = 86'400;
// "YYYYMMDDTHHMMSS.nnnnnnnnnZ"
constexpr size_t kStampLength = 26;
// A name is tried at most this many nanoseconds on when versions of the same instant exist.
constexpr int kUniqueNameTries = 1000;

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - (a % b < 0 ? 1 : 0);
}

std::string Digits(int64_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  }
  return text;
}

std::optional<int64_t> ReadDigits(std::string_view text, size_t at, size_t count) {
  int64_t value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return std::nullopt;
    }
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The folder part of DataPath (with its "/") and the prefix every record file name starts with.
void SplitDataPath(std::string_view data_path, std::string& folder, std::string& prefix) {
  const PathParts parts = SplitPath(data_path);
  folder = std::string(parts.folder);
  prefix = std::string(parts.name);
}

FileStatus Failure(std::string_view what, std::string_view path, const FileError& error) {
  return {false, std::string(what) + " " + QuotedFileName(path) + ": " + FileErrorReason(error)};
}

FileStatus Failure(std::string_view what, std::string_view path, int error_number) {
  return Failure(what, path, FileError{FileStep::kOpen, error_number});
}

// The history folder without its final "/", as the system takes a folder.
std::string HistoryPath(std::string_view data_path) {
  const std::string history = HistoryFolder(data_path);
  return history.substr(0, history.size() - 1);
}

// The folder the record files are in, "." for the current one.
std::string RecordsFolder(std::string_view data_path) {
  const size_t slash = data_path.rfind('/');
  return slash == std::string_view::npos ? "." : std::string(data_path.substr(0, slash + 1));
}

// Holds the history folder, which is never reached through a symbolic link; makes it first when
// there is none and `make` says so, with the mode and group of the folder it is in, so that every
// teacher of the class may add to it. `missing` says there was none (and none was made).
FileStatus HoldHistory(std::string_view data_path, bool make, HeldFolder& history, bool& missing) {
  missing = false;
  const std::string path = HistoryPath(data_path);
  FileError held = HoldFolder(path, history);
  if (held.ok()) {
    return {};
  }
  if (held.error_number != ENOENT || held.refusal != nullptr) {
    return Failure("cannot use", path, held);
  }
  if (!make) {
    missing = true;
    return {};
  }
  HeldFolder records;
  if (const FileError found = HoldFolder(RecordsFolder(data_path), records); !found.ok()) {
    return Failure("cannot use the record folder", RecordsFolder(data_path), found);
  }
  const FileError made = MakeFolderLike(records, std::string(kHistoryFolderName));
  ReleaseFolder(records);
  if (!made.ok() && made.error_number != EEXIST) {
    return Failure("cannot create", path, made);
  }
  held = HoldFolder(path, history);
  return held.ok() ? FileStatus{} : Failure("cannot use", path, held);
}

// True when `stamp` is laid out as a VersionStamp (digits, with "T", "." and "Z" in their
// places), whatever date it spells.
bool HasStampShape(std::string_view stamp) {
  if (stamp.size() != kStampLength) {
    return false;
  }
  for (size_t i = 0; i < kStampLength; ++i) {
    const char want = i == 8 ? 'T' : i == 15 ? '.' : i == 25 ? 'Z' : '0';
    const bool fits = want == '0' ? stamp[i] >= '0' && stamp[i] <= '9' : stamp[i] == want;
    if (!fits) {
      return false;
    }
  }
  return true;
}

// The RecordName and stamp of a history file's name, when it is one of `prefix`'s records.
bool ParseVersionName(std::string_view file_name, std::string_view prefix, std::string& record_name,
                      std::string_view& stamp) {
  if (!file_name.ends_with(kRecordSuffix)) {
    return false;
  }
  file_name.remove_suffix(kRecordSuffix.size());
  if (file_name.size() < prefix.size() + kStampLength + 2 || !file_name.starts_with(prefix)) {
    return false;
  }
  const size_t dot = file_name.size() - kStampLength - 1;
  if (file_name[dot] != '.' || !HasStampShape(file_name.substr(dot + 1))) {
    return false;
  }
  record_name = std::string(file_name.substr(prefix.size(), dot - prefix.size()));
  stamp = file_name.substr(dot + 1);
  return true;
}

// The time of a version named with `stamp`, and whether it is one this clock can have kept:
// `now_ns` 0 (a clock that cannot be read) sets no limit ahead.
void DateVersion(std::string_view stamp, int64_t now_ns, RecordVersion& version) {
  const std::optional<int64_t> time = ParseVersionStamp(stamp);
  version.time_ns = time.value_or(0);
  version.in_range =
      time.has_value() && (now_ns == 0 || *time <= now_ns + kVersionTimeAheadLimitNs);
}

// Later than every kept version, so "oldest first" follows the order of keeping even when the
// clock was set back. `dated` are the versions in range, newest first.
int64_t NextVersionTime(const std::vector<RecordVersion>& dated) {
  const int64_t now = WallClockNanoseconds();
  return dated.empty() ? now : std::max(now, dated.front().time_ns + 1);
}

// Removes the oldest versions beyond the bound. One that cannot be removed only stays longer.
// `dated` are the versions in range there were before one more was added, newest first.
void DropOldVersions(const HeldFolder& history, const std::vector<RecordVersion>& dated) {
  for (size_t i = kMaxVersionsPerRecord - 1; i < dated.size(); ++i) {
    RemoveFileIn(history, dated[i].name + std::string(kRecordSuffix));
  }
}

std::vector<RecordVersion> InRange(const std::vector<RecordVersion>& versions) {
  std::vector<RecordVersion> dated;
  for (const RecordVersion& version : versions) {
    if (version.in_range) {
      dated.push_back(version);
    }
  }
  return dated;
}

// True when the file can be read, as it stands on the server, and holds exactly `bytes`.
bool HoldsBytes(const std::string& path, std::string_view bytes) {
  std::string held;
  return ReadFileFresh(path, held).ok() && held == bytes;
}

// Copies `bytes` into the version file `name` of the held history folder, then reads it back
// (past the caches): a copy that reads otherwise (a share that cut or mangled it) is removed, as
// a version that is not the record would be restored as if it were.
FileError CopyCheckedVersion(const EditedFile& record, std::string_view bytes,
                             const HeldFolder& history, std::string_view history_path,
                             const std::string& name) {
  const FileError copied = CopyBytesWhole(record, bytes, history, name);
  if (!copied.ok() || HoldsBytes(std::string(history_path) + name, bytes)) {
    return copied;
  }
  RemoveFileIn(history, name);
  return FileError{FileStep::kWrite, EIO, "it read back otherwise than written"};
}

// The kept versions in the history folder of `data_path`; with `record_name`, only its own,
// whose file names are picked out before they are parsed (a school's folder holds many).
FileStatus ReadHistory(std::string_view data_path, std::optional<std::string_view> record_name,
                       std::vector<KeptVersion>& kept) {
  kept.clear();
  std::string folder;
  std::string prefix;
  SplitDataPath(data_path, folder, prefix);
  const std::string history = HistoryFolder(data_path);
  HeldFolder held;
  bool missing = false;
  if (const FileStatus found = HoldHistory(data_path, false, held, missing); !found.ok || missing) {
    return found;
  }
  std::vector<std::string> entries;
  const FileError listed = ListHeldFolder(held, entries);
  ReleaseFolder(held);
  if (!listed.ok()) {
    return Failure("cannot list the history folder", history, listed);
  }
  const std::string wanted = record_name ? prefix + std::string(*record_name) + "." : std::string();
  const int64_t now = WallClockNanoseconds();
  for (const std::string& entry : entries) {
    if (!entry.starts_with(wanted)) {
      continue;
    }
    KeptVersion version;
    std::string_view stamp;
    if (ParseVersionName(entry, prefix, version.record_name, stamp) &&
        !version.record_name.empty() && (!record_name || version.record_name == *record_name)) {
      DateVersion(stamp, now, version.version);
      version.version.folder = history;
      version.version.name = entry.substr(0, entry.size() - kRecordSuffix.size());
      kept.push_back(std::move(version));
    }
  }
  return {};
}

// Puts the record into a new version file of the held history folder by `put` (a copy or a
// move, given the version's file name), trying the next nanosecond while a version of that name
// exists. `versions` are the record's kept versions.
template <typename Put>
FileStatus AddVersion(std::string_view data_path, std::string_view record_name,
                      const std::vector<RecordVersion>& versions, Put put, RecordVersion& added) {
  const std::string current = RecordFileName(data_path, record_name);
  HeldFolder history;
  bool missing = false;
  if (const FileStatus held = HoldHistory(data_path, true, history, missing); !held.ok) {
    return held;
  }
  const std::vector<RecordVersion> dated = InRange(versions);
  FileStatus result = Failure("cannot write", VersionFileName(added), EEXIST);
  int64_t time_ns = NextVersionTime(dated);
  for (int attempt = 0; attempt < kUniqueNameTries; ++attempt, ++time_ns) {
    added = VersionAt(data_path, record_name, time_ns);
    const FileError error = put(history, added.name + std::string(kRecordSuffix));
    if (error.ok()) {
      DropOldVersions(history, dated);
      result = {};
      break;
    }
    if (error.step == FileStep::kOpen || error.step == FileStep::kRead) {
      result = Failure("cannot read", current, error);
      break;
    }
    result = Failure("cannot write", VersionFileName(added), error);
    if (error.error_number != EEXIST) {
      break;
    }
  }
  ReleaseFolder(history);
  return result;
}

}  // namespace

void SortNewestFirst(std::vector<RecordVersion>& versions) {
  std::sort(versions.begin(), versions.end(), [](const RecordVersion& a, const RecordVersion& b) {
    if (a.in_range != b.in_range) {
      return a.in_range;
    }
    return a.in_range ? a.time_ns > b.time_ns : a.name < b.name;
  });
}

std::string HistoryFolder(std::string_view data_path) {
  std::string folder;
  std::string prefix;
  SplitDataPath(data_path, folder, prefix);
  return folder + std::string(kHistoryFolderName) + "/";
}

std::string VersionStamp(int64_t unix_ns) {
  using namespace std::chrono;
  const int64_t seconds = FloorDiv(unix_ns, kNanosecondsPerSecond);
  const int64_t nanoseconds = unix_ns - seconds * kNanosecondsPerSecond;
  const int64_t day = FloorDiv(seconds, kSecondsPerDay);
  const int64_t second_of_day = seconds - day * kSecondsPerDay;
  const year_month_day date{sys_days{days{day}}};
  return Digits(static_cast<int>(date.year()), 4) + Digits(static_cast<unsigned>(date.month()), 2) +
         Digits(static_cast<unsigned>(date.day()), 2) + "T" + Digits(second_of_day / 3600, 2) +
         Digits(second_of_day / 60 % 60, 2) + Digits(second_of_day % 60, 2) + "." +
         Digits(nanoseconds, 9) + "Z";
}

std::optional<int64_t> ParseVersionStamp(std::string_view stamp) {
  using namespace std::chrono;
  if (!HasStampShape(stamp)) {
    return std::nullopt;
  }
  const auto y = ReadDigits(stamp, 0, 4);
  const auto mo = ReadDigits(stamp, 4, 2);
  const auto d = ReadDigits(stamp, 6, 2);
  const auto h = ReadDigits(stamp, 9, 2);
  const auto mi = ReadDigits(stamp, 11, 2);
  const auto s = ReadDigits(stamp, 13, 2);
  const auto ns = ReadDigits(stamp, 16, 9);
  if (!y || !mo || !d || !h || !mi || !s || !ns || *h > 23 || *mi > 59 || *s > 59) {
    return std::nullopt;
  }
  const year_month_day date{year{static_cast<int>(*y)}, month{static_cast<unsigned>(*mo)},
                            day{static_cast<unsigned>(*d)}};
  if (!date.ok()) {
    return std::nullopt;
  }
  // Four digits of year stay within some 4e11 seconds of 1970; only the nanoseconds can
  // overflow, for a date before 1678 or after 2262.
  const int64_t days_since_epoch = sys_days{date}.time_since_epoch().count();
  const int64_t seconds = days_since_epoch * kSecondsPerDay + *h * 3600 + *mi * 60 + *s;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  if (seconds > kMax / kNanosecondsPerSecond || seconds < -(kMax / kNanosecondsPerSecond)) {
    return std::nullopt;
  }
  const int64_t whole = seconds * kNanosecondsPerSecond;
  if (whole > kMax - *ns) {
    return std::nullopt;
  }
  return whole + *ns;
}

std::string_view VersionStampText(const RecordVersion& version) {
  const std::string_view name = version.name;
  return name.size() >= kStampLength ? name.substr(name.size() - kStampLength) : name;
}

RecordVersion RenamedVersion(std::string_view data_path, std::string_view record_name,
                             const RecordVersion& version) {
  std::string folder;
  std::string prefix;
  SplitDataPath(data_path, folder, prefix);
  RecordVersion renamed = version;
  renamed.folder = HistoryFolder(data_path);
  renamed.name = prefix + std::string(record_name) + "." + std::string(VersionStampText(version));
  return renamed;
}

RecordVersion VersionAt(std::string_view data_path, std::string_view record_name, int64_t time_ns) {
  std::string folder;
  std::string prefix;
  SplitDataPath(data_path, folder, prefix);
  return RecordVersion{HistoryFolder(data_path),
                       prefix + std::string(record_name) + "." + VersionStamp(time_ns), time_ns};
}

std::string VersionFileName(const RecordVersion& version) {
  return version.folder + version.name + std::string(kRecordSuffix);
}

FileStatus ListKeptVersions(std::string_view data_path, std::vector<KeptVersion>& kept) {
  return ReadHistory(data_path, std::nullopt, kept);
}

FileStatus ListRecordVersions(std::string_view data_path, std::string_view record_name,
                              std::vector<RecordVersion>& versions) {
  versions.clear();
  std::vector<KeptVersion> kept;
  const FileStatus listed = ReadHistory(data_path, record_name, kept);
  for (KeptVersion& version : kept) {
    versions.push_back(std::move(version.version));
  }
  SortNewestFirst(versions);
  return listed;
}

FileStatus KeepRecordHistory(std::string_view data_path, std::string_view record_name) {
  const std::string current = RecordFileName(data_path, record_name);
  std::string bytes;
  if (const FileError read = ReadFileFresh(current, bytes); !read.ok()) {
    // A missing record, or a link to no file, has nothing to keep.
    return read.step == FileStep::kOpen && read.error_number == ENOENT
               ? FileStatus{}
               : Failure("cannot read", current, read);
  }
  return KeepRecordBytes(data_path, record_name, bytes);
}

FileStatus KeepRecordBytes(std::string_view data_path, std::string_view record_name,
                           std::string_view bytes) {
  const std::string current = RecordFileName(data_path, record_name);
  EditedFile record;
  // A record that may not be saved is not copied either: its bytes may be another class's.
  if (const FileError found = FindEditedFile(current, record); !found.ok()) {
    ReleaseEditedFile(record);
    // A link to no file has nothing to keep either.
    return found.error_number == ENOENT ? FileStatus{} : Failure("cannot keep", current, found);
  }
  if (!record.exists) {
    return {};  // a missing file has nothing to keep
  }
  std::vector<RecordVersion> versions;
  FileStatus result = ListRecordVersions(data_path, record_name, versions);
  const bool kept_already = result.ok && !versions.empty() && versions.front().in_range &&
                            HoldsBytes(VersionFileName(versions.front()), bytes);
  if (result.ok && !kept_already) {
    RecordVersion kept;
    result = AddVersion(
        data_path, record_name, versions,
        [&](const HeldFolder& history, const std::string& name) {
          return CopyCheckedVersion(record, bytes, history, HistoryFolder(data_path), name);
        },
        kept);
  }
  ReleaseEditedFile(record);
  return result;
}

FileStatus MoveRecordIntoHistory(std::string_view data_path, std::string_view record_name,
                                 RecordVersion& moved) {
  const std::string current = RecordFileName(data_path, record_name);
  if (!PathExists(current)) {
    return Failure("cannot move", current, ENOENT);
  }
  std::vector<RecordVersion> versions;
  if (const FileStatus listed = ListRecordVersions(data_path, record_name, versions); !listed.ok) {
    return listed;
  }
  std::string folder_path;
  std::string name;
  SplitFilePath(current, folder_path, name);
  HeldFolder records;
  if (const FileError held = HoldFolder(folder_path, records); !held.ok()) {
    return Failure("cannot move", current, held);
  }
  const FileStatus added = AddVersion(
      data_path, record_name, versions,
      [&](const HeldFolder& history, const std::string& version_name) {
        const FileError error = MoveFileBetween(records, name, history, version_name);
        // A refused move is a write that failed, not a record that cannot be read.
        return error.step == FileStep::kOpen ? FileError{FileStep::kWrite, error.error_number}
                                             : error;
      },
      moved);
  ReleaseFolder(records);
  return added;
}

FileStatus LoadVersionFile(const RecordVersion& version, GradeRecord& record, std::string& bytes) {
  const std::string path = VersionFileName(version);
  if (const FileError read = ReadPlainFile(path, bytes); !read.ok()) {
    return Failure("cannot read kept version", path, read);
  }
  const int count = ParseRecordItems(bytes, record);
  if (count < kFieldCount) {
    return {false, "kept version " + QuotedFileName(path) + " holds " + std::to_string(count) +
                       " of its " + std::to_string(kFieldCount) + " values"};
  }
  return {};
}

}  // namespace mb
