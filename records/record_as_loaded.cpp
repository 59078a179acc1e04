/*
 * Gives a record's edit session a snapshot of the file it started from and the means to compare it
 * later. Loading fills the values and the snapshot from one and the same read: small files keep
 * their bytes, large ones are measured in a first read, then filled and digested in a second.
 * Before a save, the file can be read whole again and held against that snapshot.
 */
#include "records/record_as_loaded.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cerrno>

#include "platform/system/class_files.h"
#include "platform/system/files.h"
#include "platform/system/fresh_read.h"
#include "records/record_file.h"
#include "records/record_items.h"

namespace mb {
namespace {

FileStatus ReadFailure(const FileError& error, const std::string& name) {
  const char* verb = error.step == FileStep::kOpen ? "cannot open " : "cannot read ";
  return {false, verb + std::string("record file ") + QuotedFileName(name) + ": " +
                     SystemReason(error.error_number)};
}

std::array<uint64_t, 2> DigestOf(const XXH128_hash_t& hash) {
  return {hash.low64, hash.high64};
}

// The large record's second read: into values reserved to the lengths the first one measured,
// with the digest of the bytes that fill them.
FileError FillDigesting(const std::string& name, const std::array<size_t, kFieldCount + 1>& lengths,
                        GradeRecord& record, int& count, RecordAsLoaded& loaded) {
  // Old values give up their room before the new is reserved. Field numbers start at 1, so slot 0
  // stays untouched.
  for (size_t field = 1; field <= FieldIndex(kFieldCount); ++field) {
    record.value[field].clear();
    record.value[field].shrink_to_fit();
    record.value[field].reserve(lengths[field]);
  }
  RecordItemScanner fill;
  fill.record = &record;
  XXH3_state_t state;
  XXH3_INITSTATE(&state);
  XXH3_128bits_reset(&state);
  size_t length = 0;
  // Values and digest come from the same pieces, so they agree with each other even if the file
  // changed after it was measured.
  const FileError error = ReadFileFreshInPieces(name, [&](std::string_view piece) {
    ScanRecordBytes(fill, piece);
    XXH3_128bits_update(&state, piece.data(), piece.size());
    length += piece.size();
    return true;
  });
  count = fill.items;
  loaded = RecordAsLoaded{};
  loaded.exists = true;
  loaded.digested = true;
  loaded.length = length;
  loaded.digest = DigestOf(XXH3_128bits_digest(&state));
  return error;
}

}  // namespace

RecordAsLoaded RecordOfBytes(std::string bytes) {
  RecordAsLoaded loaded;
  loaded.exists = true;
  if (bytes.size() <= RecordAsLoaded::kKeptBytes) {
    loaded.bytes = std::move(bytes);
    return loaded;
  }
  loaded.digested = true;
  loaded.length = bytes.size();
  loaded.digest = DigestOf(XXH3_128bits(bytes.data(), bytes.size()));
  return loaded;
}

bool SameAsLoaded(const RecordAsLoaded& loaded, const RecordAsLoaded& now) {
  if (loaded.exists != now.exists) {
    return false;
  }
  // The loaded side alone picks the comparison, so `now` must carry its bytes whole, as
  // ReadRecordAsItStands leaves them. Two missing files compare equal here, both with empty bytes.
  if (!loaded.digested) {
    return loaded.bytes == now.bytes;
  }
  // The length is compared first, so a file of another size is never hashed.
  return now.bytes.size() == loaded.length &&
         DigestOf(XXH3_128bits(now.bytes.data(), now.bytes.size())) == loaded.digest;
}

FileStatus ReadRecordAsItStands(std::string_view data_path, std::string_view record_name,
                                RecordAsLoaded& now) {
  const std::string name = RecordFileName(data_path, record_name);
  now = RecordAsLoaded{};
  const FileError error = ReadFileFresh(name, now.bytes);
  if (error.ok()) {
    now.exists = true;
    return {};
  }
  // Only a failed open with ENOENT means no file; any other error is reported, and `exists` is
  // then false too, so check the status first.
  if (error.step == FileStep::kOpen && error.error_number == ENOENT) {
    return {};
  }
  return ReadFailure(error, name);
}

FileStatus LoadRecordForEditing(std::string_view data_path, std::string_view record_name,
                                GradeRecord& record, RecordAsLoaded& loaded) {
  const std::string name = RecordFileName(data_path, record_name);
  // The usual record is kept whole as it is read; once it proves larger, what was kept goes to
  // the measuring scanner and the rest follows it there.
  std::string bytes;
  bool large = false;
  std::array<size_t, kFieldCount + 1> lengths{};
  RecordItemScanner measure;
  measure.lengths = &lengths;
  FileError error = ReadFileFreshInPieces(name, [&](std::string_view piece) {
    // With pieces of 40000 and 30000 bytes, the first is kept; the second would make 70000, over
    // 65536, so both go to the scanner in order. Exactly 65536 bytes are still kept.
    if (!large && bytes.size() + piece.size() <= RecordAsLoaded::kKeptBytes) {
      bytes.append(piece);
      return true;
    }
    if (!large) {
      large = true;
      ScanRecordBytes(measure, bytes);
      bytes = std::string();
    }
    ScanRecordBytes(measure, piece);
    return true;
  });
  int count = 0;
  RecordAsLoaded read;
  if (error.ok() && large) {
    error = FillDigesting(name, lengths, record, count, read);
  } else if (error.ok()) {
    // Parsing copies the values out before the bytes are moved into the snapshot.
    count = ParseRecordItems(bytes, record);
    read = RecordOfBytes(std::move(bytes));
  }
  if (!error.ok()) {
    return ReadFailure(error, name);
  }
  // On any failure `loaded` keeps its former content, but `record` may already be partly
  // overwritten.
  if (count < kFieldCount) {
    return {false, "record file " + QuotedFileName(name) + " holds " + std::to_string(count) +
                       " of its " + std::to_string(kFieldCount) + " values"};
  }
  loaded = std::move(read);
  return {};
}

}  // namespace mb
