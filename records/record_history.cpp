#include "records/record_history.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

#include "platform/system/clock.h"
#include "platform/system/file_moves.h"
#include "platform/system/files.h"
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

FileStatus Failure(std::string_view what, std::string_view path, int error_number) {
  return {false,
          std::string(what) + " " + QuotedFileName(path) + ": " + SystemReason(error_number)};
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

FileStatus MakeHistoryFolder(const std::string& history) {
  const std::string folder = history.substr(0, history.size() - 1);  // mkdir takes no final "/"
  const FileError made = MakeFolder(folder);
  if (made.ok() || made.error_number == EEXIST) {
    return {};
  }
  return Failure("cannot create", folder, made.error_number);
}

// Later than every kept version, so "oldest first" follows the order of keeping even when the
// clock was set back. `dated` are the versions in range, newest first.
int64_t NextVersionTime(const std::vector<RecordVersion>& dated) {
  const int64_t now = WallClockNanoseconds();
  return dated.empty() ? now : std::max(now, dated.front().time_ns + 1);
}

// Removes the oldest versions beyond the bound. One that cannot be removed only stays longer.
// `dated` are the versions in range there were before one more was added, newest first.
void DropOldVersions(const std::vector<RecordVersion>& dated) {
  for (size_t i = kMaxVersionsPerRecord - 1; i < dated.size(); ++i) {
    RemoveFile(VersionFileName(dated[i]));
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

// True when both files can be read and hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  std::string a_bytes;
  std::string b_bytes;
  return ReadWholeFile(a, a_bytes).ok() && ReadWholeFile(b, b_bytes).ok() && a_bytes == b_bytes;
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
  std::vector<std::string> entries;
  const FileError listed = ListFolder(history.substr(0, history.size() - 1), entries);
  if (!listed.ok()) {
    if (listed.step == FileStep::kOpen && listed.error_number == ENOENT) {
      return {};
    }
    return Failure("cannot list the history folder", history, listed.error_number);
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

// Puts the record into a new version file by `put` (a copy or a move), trying the next
// nanosecond while a version of that name exists. `versions` are the record's kept versions.
template <typename Put>
FileStatus AddVersion(std::string_view data_path, std::string_view record_name,
                      const std::vector<RecordVersion>& versions, Put put, RecordVersion& added) {
  const std::string current = RecordFileName(data_path, record_name);
  const FileStatus folder = MakeHistoryFolder(HistoryFolder(data_path));
  if (!folder.ok) {
    return folder;
  }
  const std::vector<RecordVersion> dated = InRange(versions);
  int64_t time_ns = NextVersionTime(dated);
  for (int attempt = 0; attempt < kUniqueNameTries; ++attempt, ++time_ns) {
    added = VersionAt(data_path, record_name, time_ns);
    const std::string path = VersionFileName(added);
    const FileError error = put(current, path);
    if (error.ok()) {
      DropOldVersions(dated);
      return {};
    }
    if (error.step == FileStep::kOpen || error.step == FileStep::kRead) {
      return Failure("cannot read", current, error.error_number);
    }
    if (error.error_number != EEXIST) {
      return Failure("cannot write", path, error.error_number);
    }
  }
  return Failure("cannot write", VersionFileName(added), EEXIST);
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
  // A missing file, or a link to none, has nothing to keep; any other failure is the copy's.
  const std::string current = RecordFileName(data_path, record_name);
  PathKind kind = PathKind::kOther;
  const FileError found = FindPathKind(current, kind);
  if (!found.ok() && found.error_number == ENOENT) {
    return {};
  }
  std::vector<RecordVersion> versions;
  if (const FileStatus listed = ListRecordVersions(data_path, record_name, versions); !listed.ok) {
    return listed;
  }
  if (!versions.empty() && versions.front().in_range &&
      SameBytes(current, VersionFileName(versions.front()))) {
    return {};
  }
  RecordVersion kept;
  return AddVersion(
      data_path, record_name, versions,
      [](const std::string& from, const std::string& to) { return CopyFile(from, to); }, kept);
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
  return AddVersion(
      data_path, record_name, versions,
      [](const std::string& from, const std::string& to) {
        const FileError error = MoveFile(from, to);
        // MoveFile's kOpen is a bad name, not a missing source; report it as the write it is.
        return error.step == FileStep::kOpen ? FileError{FileStep::kWrite, error.error_number}
                                             : error;
      },
      moved);
}

}  // namespace mb
