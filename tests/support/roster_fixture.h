#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "grading/grade_record.h"
#include "records/record_file.h"
#include "support/class_folder_fixture.h"
#include "support/file_bytes.h"
#include "support/library_builder.h"

namespace mb::test {

// Runs each test inside a fresh temporary folder as the current directory, as roster runs in
// its class folder.
class InClassFolder : public ClassFolderTest {
 protected:
  // Writes `bytes` to `name` (relative to the class folder), creating folders on the way.
  static void WriteFile(const std::string& name, std::string_view bytes) {
    const std::filesystem::path path(name);
    if (path.has_parent_path()) {
      std::filesystem::create_directories(path.parent_path());
    }
    WriteBytes(path, bytes);
  }

  static std::string ReadFile(const std::string& name) { return ReadBytes(name); }

  // Writes a record file holding `record` as markbook saves it.
  static void WriteRecord(std::string_view data_path, std::string_view record_name,
                          const GradeRecord& record) {
    WriteFile(RecordFileName(data_path, record_name), FormatRecordFile(record));
  }

  static GradeRecord Named(std::string_view name) {
    GradeRecord record;
    record.value[1] = std::string(name);
    return record;
  }
};

// A class folder whose records live in "records/", as "drive.bas" says.
class InRecordsFolder : public InClassFolder {
 protected:
  void SetUp() override {
    InClassFolder::SetUp();
    WriteFile("drive.bas", "\"records/\"\r\n");
    std::filesystem::create_directories("records");
  }
};

}  // namespace mb::test
