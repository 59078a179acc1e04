/*
 * Checks how a run finds its way back when its current folder is replaced, moved, removed or on a
 * dead mount. RememberCurrentFolder must come first, as it records the path that
 * ReenterCurrentFolder later goes by. Each case changes the folder on the real file system, calls
 * ReenterCurrentFolder under swapped system calls, and compares the answer and the "mark.txt" then
 * seen from the current folder. The swapped stat and chdir share g_here_dead, which makes "." fail
 * until a chdir succeeds.
 */
#include "platform/system/current_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/system/system_calls.h"
#include "support/class_folder_fixture.h"
#include "support/file_bytes.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// A dead mount as the run sees it: "." answers ENOTCONN until the run enters a folder again.
bool g_here_dead = false;

// Just "." fails; a stat of the full path still reaches the real folder, as it would after a
// remount.
int DeadHereStat(const char* path, struct stat* info) {
  if (g_here_dead && std::strcmp(path, ".") == 0) {
    errno = ENOTCONN;
    return -1;
  }
  return RealSystemCalls().stat(path, info);
}

int ReviveChdir(const char* path) {
  const int result = RealSystemCalls().chdir(path);
  // A failed chdir leaves "." dead, so a case with nothing at the path can end as unreachable.
  if (result == 0) {
    g_here_dead = false;
  }
  return result;
}

SystemCalls DeadHereCalls() {
  SystemCalls calls = RealSystemCalls();
  calls.stat = DeadHereStat;
  calls.chdir = ReviveChdir;
  return calls;
}

// Runs in a folder "class" inside the test's folder, so that the class folder itself can be
// replaced, moved or removed under the run.
class CurrentFolderTest : public test::ClassFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ClassFolderTest::SetUp());
    // Made canonical because RemembersTheFullPath compares it as text with the remembered path,
    // and a symbolic link in the temporary path would make the two differ.
    class_folder_ = fs::canonical(folder_.path) / "class";
    fs::create_directory(class_folder_);
    fs::current_path(class_folder_);
    test::WriteBytes("mark.txt", "old");
    RememberCurrentFolder();
  }
  void TearDown() override {
    // Steps out of the class folder, which a test may have moved or removed, before the base class
    // finishes.
    fs::current_path(folder_.path);
    ClassFolderTest::TearDown();
  }

  fs::path class_folder_;
};

TEST_F(CurrentFolderTest, RemembersTheFullPath) {
  EXPECT_EQ(RememberedFolderPath(), class_folder_.string());
}

TEST_F(CurrentFolderTest, EntersTheFolderAtThePathWhenTheCurrentOneIsGoneOrReplaced) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    bool dead_mount;
    FolderReentry want;
    const char* mark;  // "mark.txt" as seen from the current folder afterwards, "" for none
  };
  const auto new_folder = [](const fs::path& path) {
    fs::create_directory(path);
    test::WriteBytes((path / "mark.txt").string(), "new");
  };
  // A replaced folder is told by its mark: "new" is written only into the folder made afterwards,
  // so reading "old" would mean the run still stands in the one put aside.
  const Case cases[] = {
      {"unchanged", [](const fs::path&) {}, false, FolderReentry::kSame, "old"},
      {"put aside for a new folder at the path",
       [&](const fs::path& path) {
         fs::rename(path, path.string() + ".old");
         new_folder(path);
       },
       false, FolderReentry::kReentered, "new"},
      {"removed and made anew",
       [&](const fs::path& path) {
         fs::remove_all(path);
         new_folder(path);
       },
       false, FolderReentry::kReentered, "new"},
      {"moved, nothing at the path: kept",
       [](const fs::path& path) { fs::rename(path, path.string() + ".old"); }, false,
       FolderReentry::kSame, "old"},
      {"a dead mount, remounted", [](const fs::path&) {}, true, FolderReentry::kReentered, "old"},
      {"a dead mount, nothing mounted",
       [](const fs::path& path) { fs::rename(path, path.string() + ".old"); }, true,
       FolderReentry::kUnreachable, ""},
  };
  for (const Case& c : cases) {
    // Leaves the class folder before removing it, and clears the ".old" one too, since a rename
    // onto a filled folder left by the case before would fail.
    fs::current_path(folder_.path);
    fs::remove_all(class_folder_);
    fs::remove_all(class_folder_.string() + ".old");
    fs::create_directory(class_folder_);
    test::WriteBytes((class_folder_ / "mark.txt").string(), "old");
    fs::current_path(class_folder_);
    RememberCurrentFolder();
    c.change(class_folder_);
    FolderReentry got = FolderReentry::kSame;
    {
      const ScopedSystemCalls swap(DeadHereCalls());
      g_here_dead = c.dead_mount;
      got = ReenterCurrentFolder();
      // Cleared by hand because in the unreachable case no chdir succeeds to do it, and the flag
      // would carry over into the next case.
      g_here_dead = false;
    }
    EXPECT_EQ(got, c.want) << c.what;
    if (*c.mark != '\0') {
      EXPECT_EQ(test::ReadBytes("mark.txt"), c.mark) << c.what;
    }
    // Asked again with the real calls: a folder just entered must not count as changed once more.
    // After the unreachable case "." answers again and the path is empty, which is the "moved"
    // case and gives kSame.
    EXPECT_EQ(ReenterCurrentFolder(), FolderReentry::kSame) << c.what << ": settled";
  }
}

}  // namespace
}  // namespace mb
