#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "grading/grade_record.h"
#include "platform/system/file_status.h"

namespace mb {

// What a record file held when it was loaded for editing, so that a save can tell whether
// anyone changed it since: by its bytes, since size and time say nothing reliable on a share
// (attributes cached for seconds, whole-second times, an inode that never changes).
struct RecordAsLoaded {
  // The most bytes kept as they are. A larger record (up to 64 MiB) keeps its length and a
  // 128-bit digest instead, so that it is never held twice over, as its values and as bytes.
  static constexpr size_t kKeptBytes = 65536;

  bool exists = false;  // false: there was no file (a save then only checks none appeared)
  std::string bytes;    // the file's bytes, when they are at most kKeptBytes
  bool digested = false;
  size_t length = 0;                 // when digested: the file's length
  std::array<uint64_t, 2> digest{};  // and the digest of its bytes
};

// What a file of `bytes` is, as loaded: the bytes themselves, or their digest when too many.
RecordAsLoaded RecordOfBytes(std::string bytes);

// True when the file `now` read (its bytes whole) is the one loaded.
bool SameAsLoaded(const RecordAsLoaded& loaded, const RecordAsLoaded& now);

// Fills all 102 values from the record file and `loaded` from the same read, made past every
// cache that can be bypassed; fewer than 102 items is a failure, as for LoadRecord. A record
// larger than kKeptBytes is read as LoadRecord reads it, measured first, so that its values are
// never copied or grown; the read that fills them gives the digest.
FileStatus LoadRecordForEditing(std::string_view data_path, std::string_view record_name,
                                GradeRecord& record, RecordAsLoaded& loaded);

// The record file as it stands now, its bytes whole, read past every cache that can be bypassed;
// a missing file is `exists` false and no failure.
FileStatus ReadRecordAsItStands(std::string_view data_path, std::string_view record_name,
                                RecordAsLoaded& now);

}  // namespace mb
