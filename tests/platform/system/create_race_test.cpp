// A new file, folder or name that another PC made first, in the moment between the look and the
// create: over SFTP the loser's create, link or mkdir fails with EPERM, and must still be told
// as "already exists", the other PC's file left as it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/system/class_files.h"
#include "platform/system/file_moves.h"
#include "platform/system/files.h"
#include "platform/system/system_calls.h"
#include "support/file_bytes.h"
#include "support/library_builder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTheirs = "the other PC's\n";
bool g_make_first = true;  // false: EPERM with nothing made, a refusal of its own

// The other PC makes `name` in `folder_fd` just before this call, which then fails as SFTP fails.
int LoseRace(int folder_fd, const char* name) {
  if (g_make_first) {
    const int fd = RealSystemCalls().openat(folder_fd, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      static_cast<void>(write(fd, kTheirs, std::strlen(kTheirs)));
      close(fd);
    }
  }
  errno = EPERM;
  return -1;
}

SystemCalls RacingCalls() {
  SystemCalls calls = RealSystemCalls();
  calls.openat = [](int folder_fd, const char* name, int flags, mode_t mode) {
    if ((flags & O_EXCL) != 0 && std::strcmp(name, "new.scr") == 0) {
      return LoseRace(folder_fd, name);
    }
    return RealSystemCalls().openat(folder_fd, name, flags, mode);
  };
  calls.linkat = [](int from_fd, const char* from, int to_fd, const char* to, int flags) {
    if (std::strcmp(to, "new.scr") == 0) {
      return LoseRace(to_fd, to);
    }
    return RealSystemCalls().linkat(from_fd, from, to_fd, to, flags);
  };
  // As FUSE does, so that a move falls back to a link.
  calls.renameat2 = [](int, const char*, int, const char*, unsigned int) {
    errno = EINVAL;
    return -1;
  };
  calls.mkdir = [](const char* path, mode_t mode) {
    if (g_make_first) {
      RealSystemCalls().mkdir(path, mode);
    }
    errno = EPERM;
    return -1;
  };
  return calls;
}

TEST(CreateRace, ANameMadeFirstElsewhereIsAlreadyThereNotRefused) {
  const test::TempFolder folder;
  const std::string from = (folder.path / "old.scr").string();
  const std::string to = (folder.path / "new.scr").string();
  struct Case {
    const char* name;
    FileError (*create)(const std::string& from, const std::string& to);
  };
  const Case cases[] = {
      {"a new file",
       [](const std::string&, const std::string& path) { return CreateNewFile(path, "mine"); }},
      {"a file made whole",
       [](const std::string&, const std::string& path) { return CreateWholeFile(path, "mine"); }},
      {"a move", [](const std::string& old_path,
                    const std::string& path) { return MoveFile(old_path, path); }},
  };
  for (const bool made_first : {true, false}) {
    for (const Case& c : cases) {
      test::WriteBytes(from, "mine");
      g_make_first = made_first;
      FileError error;
      {
        const ScopedSystemCalls swap(RacingCalls());
        error = c.create(from, to);
      }
      if (made_first) {
        EXPECT_EQ(error.step, FileStep::kCreate) << c.name;
        EXPECT_EQ(error.error_number, EEXIST) << c.name << ": " << FileErrorReason(error);
        EXPECT_EQ(test::ReadBytes(to), kTheirs) << c.name;
      } else {
        EXPECT_EQ(error.error_number, EPERM) << c.name << ": a refusal stays a refusal";
        EXPECT_FALSE(fs::exists(to)) << c.name;
      }
      EXPECT_EQ(test::ReadBytes(from), "mine") << c.name;
      fs::remove(to);
    }
  }
  g_make_first = true;
  {
    const ScopedSystemCalls swap(RacingCalls());
    const FileError made = MakeFolder((folder.path / "history").string());
    EXPECT_EQ(made.error_number, EEXIST) << FileErrorReason(made);
  }
}

}  // namespace
}  // namespace mb
