#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "grading/grade_record.h"
#include "grading/record_numbers.h"
#include "platform/system/file_status.h"
#include "platform/system/readable_file.h"

namespace mb {

// What every record file's name ends in.
inline constexpr std::string_view kRecordSuffix = ".scr";

// DataPath + RecordName + ".scr", joined with nothing inserted or trimmed.
std::string RecordFileName(std::string_view data_path, std::string_view record_name);

// Reads the first item of "drive.bas" in the current directory.
FileStatus ReadDataPath(std::string& data_path);

// Fills all 102 values from the record file; fewer than 102 items is a failure.
FileStatus LoadRecord(std::string_view data_path, std::string_view record_name,
                      GradeRecord& record);

// LoadRecord for the file `file_name` of an open folder (a path when the folder is not open);
// messages name the file as DataPath + RecordName + ".scr". Costs an open, an fstat, a read
// and a close for a record of ordinary size.
FileStatus LoadRecordIn(const OpenFolder& folder, const std::string& file_name,
                        std::string_view data_path, std::string_view record_name,
                        GradeRecord& record);

// A record read for its values only, kept between reads so that its room is reused: `texts`
// view the bytes of the one read an ordinary record takes, or `large` for a larger file.
struct RecordRead {
  static constexpr size_t kPieceBytes = 65536;
  // Left unfilled: a read overwrites it, and zeroing 64 KiB would cost more than a small class.
  std::unique_ptr<std::array<char, kPieceBytes>> bytes =
      std::make_unique_for_overwrite<std::array<char, kPieceBytes>>();
  GradeRecord large;
  RecordTexts texts;
};

// LoadRecordIn without copying the values: the same calls, the same checks and messages, the
// texts left in `read` until its next use.
FileStatus ReadRecordTextsIn(const OpenFolder& folder, const std::string& file_name,
                             std::string_view data_path, std::string_view record_name,
                             RecordRead& read);

// Replaces the record file with the 11 CRLF lines of quoted values, through a temporary file in
// the same folder, so that a failure leaves the old file as it was.
FileStatus SaveRecord(std::string_view data_path, std::string_view record_name,
                      const GradeRecord& record);

// The bytes SaveRecord writes for a record (a double quote in a value becomes an apostrophe).
std::string FormatRecordFile(const GradeRecord& record);

// Splits file bytes into items by the record file rules into values 1 onwards; stops after the
// 102nd.
// Returns the number of items found.
int ParseRecordItems(std::string_view bytes, GradeRecord& record);

// ParseRecordItems into views of `bytes`.
int SplitRecordItems(std::string_view bytes, RecordTexts& texts);

}  // namespace mb
