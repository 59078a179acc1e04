#include "records/record_file.h"

#include <array>
#include <cerrno>
#include <string>

#include "platform/system/class_files.h"
#include "platform/system/files.h"
#include "platform/system/readable_file.h"
#include "platform/system/record_lock.h"
#include "records/record_items.h"

namespace mb {
namespace {

constexpr std::string_view kDataPathFile = "drive.bas";
constexpr int kValuesPerLine = 10;

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// Reads one item from `pos`; false when only blanks and line ends were left.
bool NextItem(std::string_view bytes, size_t& pos, std::string& item) {
  while (pos < bytes.size() && (bytes[pos] == ' ' || IsLineEnd(bytes[pos]))) {
    ++pos;
  }
  if (pos >= bytes.size()) {
    return false;
  }
  if (bytes[pos] == '"') {
    const size_t start = pos + 1;
    size_t end = bytes.find('"', start);
    if (end == std::string_view::npos) {
      end = bytes.size();
    }
    item.assign(bytes.substr(start, end - start));
    pos = end + 1;
    // Stray characters after the closing quote are dropped up to the separator, so that they
    // never shift the later values by one.
    while (pos < bytes.size() && bytes[pos] != ',' && !IsLineEnd(bytes[pos])) {
      ++pos;
    }
  } else {
    const size_t start = pos;
    while (pos < bytes.size() && bytes[pos] != ',' && !IsLineEnd(bytes[pos])) {
      ++pos;
    }
    // Nothing is trimmed: trailing blanks of an unquoted item belong to it.
    item.assign(bytes.substr(start, pos - start));
  }
  if (pos < bytes.size()) {
    ++pos;  // the comma or line end that ended the item
  }
  return true;
}

std::string FailureMessage(const FileError& error, std::string_view what, const std::string& name) {
  const char* verb = error.step == FileStep::kOpen ? "cannot open " : "cannot read ";
  return verb + std::string(what) + QuotedFileName(name) + ": " + SystemReason(error.error_number);
}

// Reads the open file through the scanner in pieces until its end. A short read of a regular
// file is its end, so a small file costs one read.
FileError FeedScanner(const ReadableFile& file, RecordItemScanner& scanner, char* buffer,
                      size_t capacity, size_t total = 0) {
  for (;;) {
    size_t got = 0;
    const FileError read = ReadSome(file, buffer, capacity, got);
    if (!read.ok()) {
      return read;
    }
    total += got;
    if (total > kMaxReadBytes) {
      return FileError{FileStep::kRead, EFBIG};
    }
    ScanRecordBytes(scanner, std::string_view(buffer, got));
    if (got == 0 || (got < capacity && total <= file.size)) {
      return FileError{};
    }
  }
}

// Fills the record from the open file. A file larger than one piece is read twice: first to
// measure each item, then into values reserved to that length, so that the values are never
// copied or grown and the file is never held whole beside them.
FileError ScanRecordFile(const ReadableFile& file, GradeRecord& record, int& count) {
  constexpr size_t kPieceBytes = 65536;
  std::array<char, kPieceBytes> buffer;
  RecordItemScanner scanner;
  scanner.record = &record;
  if (file.size >= kPieceBytes) {
    std::array<size_t, kFieldCount + 1> lengths{};
    RecordItemScanner measure;
    measure.lengths = &lengths;
    FileError error = FeedScanner(file, measure, buffer.data(), buffer.size());
    if (error.ok()) {
      error = RewindFile(file);
    }
    if (!error.ok()) {
      return error;
    }
    for (size_t field = 1; field <= FieldIndex(kFieldCount); ++field) {
      record.value[field].clear();
      record.value[field].shrink_to_fit();
      record.value[field].reserve(lengths[field]);
    }
  }
  if (file.size < kPieceBytes) {
    // The usual record: one read of the whole file and one pass over it.
    size_t got = 0;
    const FileError read = ReadSome(file, buffer.data(), buffer.size(), got);
    if (!read.ok()) {
      return read;
    }
    if (got < buffer.size()) {
      count = ParseRecordItems(std::string_view(buffer.data(), got), record);
      return FileError{};
    }
    // It grew past one piece since it was opened: the first piece goes through the scanner.
    ScanRecordBytes(scanner, std::string_view(buffer.data(), got));
    const FileError error = FeedScanner(file, scanner, buffer.data(), buffer.size(), got);
    count = scanner.items;
    return error;
  }
  const FileError error = FeedScanner(file, scanner, buffer.data(), buffer.size());
  count = scanner.items;
  return error;
}

}  // namespace

std::string RecordFileName(std::string_view data_path, std::string_view record_name) {
  std::string name(data_path);
  name += record_name;
  name += kRecordSuffix;
  return name;
}

int SplitRecordItems(std::string_view bytes, RecordTexts& texts) {
  // The whole file at hand: one tight pass, each item a view of its bytes. Items are short, so a
  // plain loop beats a call per item to find its end.
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  const auto ends_bare = [](char c) { return c == ',' || IsLineEnd(c); };
  int count = 0;
  while (count < kFieldCount) {
    while (at < end && (*at == ' ' || IsLineEnd(*at))) {
      ++at;
    }
    if (at >= end) {
      break;
    }
    std::string_view& item = texts[static_cast<size_t>(++count)];
    const char* start = at;
    if (*at == '"') {
      start = ++at;
      while (at < end && *at != '"') {
        ++at;
      }
      item = std::string_view(start, static_cast<size_t>(at - start));
      // Stray characters after the closing quote are dropped up to the separator, so that they
      // never shift the later values by one.
      while (at < end && !ends_bare(*at)) {
        ++at;
      }
    } else {
      while (at < end && !ends_bare(*at)) {
        ++at;
      }
      // Nothing is trimmed: trailing blanks belong to the item.
      item = std::string_view(start, static_cast<size_t>(at - start));
    }
    if (at < end) {
      ++at;  // the comma or line end that ended the item
    }
  }
  return count;
}

int ParseRecordItems(std::string_view bytes, GradeRecord& record) {
  RecordTexts texts;
  const int count = SplitRecordItems(bytes, texts);
  for (int field = 1; field <= count; ++field) {
    record.value[static_cast<size_t>(field)].assign(texts[static_cast<size_t>(field)]);
  }
  return count;
}

FileStatus ReadDataPath(std::string& data_path) {
  const std::string name(kDataPathFile);
  std::string bytes;
  const FileError error = ReadWholeFile(name, bytes);
  if (!error.ok()) {
    return FileStatus{false, FailureMessage(error, "", name)};
  }
  size_t pos = 0;
  if (!NextItem(bytes, pos, data_path)) {
    return FileStatus{false, QuotedFileName(name) + " holds no data path"};
  }
  return FileStatus{};
}

FileStatus LoadRecord(std::string_view data_path, std::string_view record_name,
                      GradeRecord& record) {
  const std::string name = RecordFileName(data_path, record_name);
  return LoadRecordIn(OpenFolder{}, name, data_path, record_name, record);
}

namespace {

FileStatus LoadFailure(const FileError& error, std::string_view data_path,
                       std::string_view record_name) {
  return FileStatus{false,
                    FailureMessage(error, "record file ", RecordFileName(data_path, record_name))};
}

FileStatus CountFailure(int count, std::string_view data_path, std::string_view record_name) {
  return FileStatus{false, "record file " + QuotedFileName(RecordFileName(data_path, record_name)) +
                               " holds " + std::to_string(count) + " of its " +
                               std::to_string(kFieldCount) + " values"};
}

// The usual record in one read into `read.bytes`; false when the file is larger than that, or
// grew past it since it was opened, and is read again (from its start) the long way.
bool ReadInOnePiece(const ReadableFile& file, RecordRead& read, int& count, FileError& error) {
  if (file.size >= RecordRead::kPieceBytes) {
    return false;
  }
  size_t got = 0;
  error = ReadSome(file, read.bytes->data(), read.bytes->size(), got);
  if (!error.ok()) {
    return true;
  }
  if (got < read.bytes->size()) {
    count = SplitRecordItems(std::string_view(read.bytes->data(), got), read.texts);
    return true;
  }
  error = RewindFile(file);
  return !error.ok();
}

}  // namespace

FileStatus ReadRecordTextsIn(const OpenFolder& folder, const std::string& file_name,
                             std::string_view data_path, std::string_view record_name,
                             RecordRead& read) {
  ReadableFile file;
  FileError error = OpenReadableFileIn(folder, file_name, kMaxReadBytes, file);
  int count = 0;
  if (error.ok()) {
    if (!ReadInOnePiece(file, read, count, error)) {
      error = ScanRecordFile(file, read.large, count);
      read.texts = TextsOf(read.large);
    }
    CloseReadableFile(file);
  }
  if (!error.ok()) {
    return LoadFailure(error, data_path, record_name);
  }
  if (count < kFieldCount) {
    return CountFailure(count, data_path, record_name);
  }
  return FileStatus{};
}

FileStatus LoadRecordIn(const OpenFolder& folder, const std::string& file_name,
                        std::string_view data_path, std::string_view record_name,
                        GradeRecord& record) {
  ReadableFile file;
  FileError error = OpenReadableFileIn(folder, file_name, kMaxReadBytes, file);
  int count = 0;
  if (error.ok()) {
    error = ScanRecordFile(file, record, count);
    CloseReadableFile(file);
  }
  if (!error.ok()) {
    return LoadFailure(error, data_path, record_name);
  }
  if (count < kFieldCount) {
    return CountFailure(count, data_path, record_name);
  }
  return FileStatus{};
}

std::string FormatRecordFile(const GradeRecord& record) {
  size_t length = 0;
  for (size_t field = 1; field <= FieldIndex(kFieldCount); ++field) {
    length += record.value[field].size() + 4;  // two quotes and at most two separator bytes
  }
  std::string bytes;
  bytes.reserve(length);
  for (size_t field = 1; field <= FieldIndex(kFieldCount); ++field) {
    bytes += '"';
    const std::string_view value = record.value[field];
    size_t start = 0;
    // A quote inside the item would end it early and shift every later value.
    for (size_t quote = value.find('"'); quote != std::string_view::npos;
         quote = value.find('"', start)) {
      bytes.append(value.substr(start, quote - start));
      bytes += '\'';
      start = quote + 1;
    }
    bytes.append(value.substr(start));
    bytes += '"';
    const bool line_ends = field % kValuesPerLine == 0 || field == FieldIndex(kFieldCount);
    bytes += line_ends ? "\r\n" : ",";
  }
  return bytes;
}

FileStatus SaveRecord(std::string_view data_path, std::string_view record_name,
                      const GradeRecord& record) {
  const std::string name = RecordFileName(data_path, record_name);
  // A lock file removed or replaced under this run may have let a second editor in.
  FileError error = CheckHeldRecordLock(name);
  if (error.ok()) {
    error = SaveEditedFile(name, FormatRecordFile(record));
  }
  if (error.ok()) {
    RenewRecordLock(name);
  }
  if (!error.ok()) {
    return FileStatus{
        false, "cannot save record file " + QuotedFileName(name) + ": " + FileErrorReason(error)};
  }
  return FileStatus{};
}

}  // namespace mb
