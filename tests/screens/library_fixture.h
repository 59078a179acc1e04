#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "screens/screen_library.h"
#include "support/library_builder.h"

namespace mb::test {

// A headless console and a temporary folder to put screen libraries in.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallHeadless(); }

  // Writes `bytes` as a library file and opens it the way start-up does; returns the status.
  int16_t OpenLibrary(const std::vector<uint8_t>& bytes, const std::string& name = "lib.slb") {
    const std::string path = folder_.Write(name, bytes).string();
    return OpenByName(path);
  }

  // Opens the library at `path`, handing the name over with its zero byte.
  static int16_t OpenByName(const std::string& path) {
    int16_t status = 12345;
    OpenScreenLibrary(path + '\0', status);
    return status;
  }

  // Leaves no library open (an open that fails its search closes the one that was open).
  void CloseLibrary() { ASSERT_EQ(OpenByName((folder_.path / "missing.slb").string()), -1); }

  TempFolder folder_;
};

}  // namespace mb::test
