#include "grading/record_file.h"

#include <string>

#include "platform/files.h"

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

// A file name as a fatal report shows it: in quotes, with control bytes as \xNN, so that a
// name holding a line break or an escape sequence still gives one plain line.
std::string Quoted(std::string_view name) {
  std::string shown = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

std::string FailureMessage(const FileError& error, std::string_view what, const std::string& name) {
  const char* verb = error.step == FileStep::kOpen ? "cannot open " : "cannot read ";
  return verb + std::string(what) + Quoted(name) + ": " + SystemReason(error.error_number);
}

}  // namespace

std::string QuotedFileName(std::string_view name) {
  return Quoted(name);
}

std::string RecordFileName(std::string_view data_path, std::string_view record_name) {
  std::string name(data_path);
  name += record_name;
  name += ".scr";
  return name;
}

int ParseRecordItems(std::string_view bytes, GradeRecord& record) {
  size_t pos = 0;
  int count = 0;
  std::string item;
  while (count < kFieldCount && NextItem(bytes, pos, item)) {
    ++count;
    record.value[count] = item;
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
    return FileStatus{false, Quoted(name) + " holds no data path"};
  }
  return FileStatus{};
}

FileStatus LoadRecord(std::string_view data_path, std::string_view record_name,
                      GradeRecord& record) {
  const std::string name = RecordFileName(data_path, record_name);
  std::string bytes;
  const FileError error = ReadWholeFile(name, bytes);
  if (!error.ok()) {
    return FileStatus{false, FailureMessage(error, "record file ", name)};
  }
  const int count = ParseRecordItems(bytes, record);
  if (count < kFieldCount) {
    return FileStatus{false, "record file " + Quoted(name) + " holds " + std::to_string(count) +
                                 " of its " + std::to_string(kFieldCount) + " values"};
  }
  return FileStatus{};
}

std::string FormatRecordFile(const GradeRecord& record) {
  std::string bytes;
  for (int field = 1; field <= kFieldCount; ++field) {
    bytes += '"';
    for (const char c : record.value[field]) {
      // A quote inside the item would end it early and shift every later value.
      bytes += c == '"' ? '\'' : c;
    }
    bytes += '"';
    const bool line_ends = field % kValuesPerLine == 0 || field == kFieldCount;
    bytes += line_ends ? "\r\n" : ",";
  }
  return bytes;
}

FileStatus SaveRecord(std::string_view data_path, std::string_view record_name,
                      const GradeRecord& record) {
  const std::string name = RecordFileName(data_path, record_name);
  const FileError error = ReplaceFile(name, FormatRecordFile(record));
  if (!error.ok()) {
    return FileStatus{
        false, "cannot save record file " + Quoted(name) + ": " + SystemReason(error.error_number)};
  }
  return FileStatus{};
}

}  // namespace mb
