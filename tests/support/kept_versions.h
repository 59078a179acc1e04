#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "records/record_history.h"
#include "support/file_bytes.h"

namespace mb::test {

// The bytes of every version the history keeps of a record, newest first.
inline std::vector<std::string> KeptVersionBytes(std::string_view data_path,
                                                 std::string_view record_name) {
  std::vector<RecordVersion> versions;
  EXPECT_TRUE(ListRecordVersions(data_path, record_name, versions).ok);
  std::vector<std::string> bytes;
  for (const RecordVersion& version : versions) {
    bytes.push_back(ReadBytes(VersionFileName(version)));
  }
  return bytes;
}

}  // namespace mb::test
