#include "records/record_as_loaded.h"

#include <cerrno>

#include "platform/system/class_files.h"
#include "platform/system/files.h"
#include "platform/system/fresh_read.h"
#include "records/record_file.h"

namespace mb {
namespace {

FileStatus ReadFailure(const FileError& error, const std::string& name) {
  const char* verb = error.step == FileStep::kOpen ? "cannot open " : "cannot read ";
  return {false, verb + std::string("record file ") + QuotedFileName(name) + ": " +
                     SystemReason(error.error_number)};
}

}  // namespace

FileStatus ReadRecordAsItStands(std::string_view data_path, std::string_view record_name,
                                RecordAsLoaded& now) {
  const std::string name = RecordFileName(data_path, record_name);
  now = RecordAsLoaded{};
  const FileError error = ReadFileFresh(name, now.bytes);
  if (error.ok()) {
    now.exists = true;
    return {};
  }
  if (error.step == FileStep::kOpen && error.error_number == ENOENT) {
    return {};
  }
  return ReadFailure(error, name);
}

FileStatus LoadRecordForEditing(std::string_view data_path, std::string_view record_name,
                                GradeRecord& record, RecordAsLoaded& loaded) {
  const std::string name = RecordFileName(data_path, record_name);
  RecordAsLoaded read;
  if (const FileError error = ReadFileFresh(name, read.bytes); !error.ok()) {
    return ReadFailure(error, name);
  }
  read.exists = true;
  const int count = ParseRecordItems(read.bytes, record);
  if (count < kFieldCount) {
    return {false, "record file " + QuotedFileName(name) + " holds " + std::to_string(count) +
                       " of its " + std::to_string(kFieldCount) + " values"};
  }
  loaded = std::move(read);
  return {};
}

}  // namespace mb
