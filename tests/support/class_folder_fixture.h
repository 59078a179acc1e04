#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/library_builder.h"

namespace mb::test {

// Runs each test inside a fresh temporary folder as the current directory, as the programs run in
// their class folder; the previous directory is restored and the folder removed afterwards, so no
// test runs in a folder another one left behind.
class ClassFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempFolder folder_;

 private:
  std::filesystem::path previous_;
};

}  // namespace mb::test
