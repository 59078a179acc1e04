/*
 * Moves each test into its temporary folder and back out again.
 */
#include "support/class_folder_fixture.h"

namespace mb::test {

void ClassFolderTest::SetUp() {
  previous_ = std::filesystem::current_path();
  std::error_code error;
  std::filesystem::current_path(folder_.path, error);
  ASSERT_FALSE(error) << "cannot enter " << folder_.path << ": " << error.message();
}

void ClassFolderTest::TearDown() {
  std::error_code error;
  // Goes back first, so that the folder being removed is no longer the current directory.
  std::filesystem::current_path(previous_, error);
  EXPECT_FALSE(error) << "cannot go back to " << previous_ << ": " << error.message();
  std::filesystem::remove_all(folder_.path, error);
}

}  // namespace mb::test
