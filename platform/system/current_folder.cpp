/*
 * Keeps one process-wide folder path and uses it to get back in when the current folder fails or
 * has been replaced. RememberCurrentFolder records the path, and ReenterCurrentFolder compares the
 * folder at "." with the one at that path before it changes directory. Until a path is recorded,
 * re-entry reports kSame and touches nothing. One mutex guards the path, and re-entry holds it
 * through its checks and the chdir.
 */
#include "platform/system/current_folder.h"

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/system/system_calls.h"

namespace mb {
namespace {

// The folder as the start found it; the save thread and the key loop may both re-enter it.
struct RememberedFolder {
  std::mutex mutex;
  std::string path;
};

RememberedFolder& Remembered() {
  static RememberedFolder folder;
  return folder;
}

bool IsFolderAt(const char* path, struct stat& info) {
  return ActiveSystemCalls().stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  // An inode number is unique only within its device, so both must match.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string CurrentFolderName() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  // The root folder "/" has no last part, so it gives "." too.
  if (error || here.filename().empty()) {
    return ".";
  }
  return here.filename().string();
}

void RememberCurrentFolder() {
  RememberedFolder& folder = Remembered();
  const std::lock_guard lock(folder.mutex);
  // Cleared first, so that a failed look-up leaves no older path behind.
  folder.path.clear();
  char resolved[PATH_MAX];
  struct stat info {};
  if (ActiveSystemCalls().realpath(".", resolved) != nullptr && IsFolderAt(resolved, info)) {
    folder.path = resolved;
  }
}

std::string RememberedFolderPath() {
  RememberedFolder& folder = Remembered();
  const std::lock_guard lock(folder.mutex);
  return folder.path;
}

FolderReentry ReenterCurrentFolder() {
  RememberedFolder& folder = Remembered();
  const std::lock_guard lock(folder.mutex);
  if (folder.path.empty()) {
    return FolderReentry::kSame;
  }
  struct stat here {};
  struct stat there {};
  const bool here_works = IsFolderAt(".", here);
  const bool there_found = IsFolderAt(folder.path.c_str(), there);
  if (here_works && (!there_found || SameFile(here, there))) {
    return FolderReentry::kSame;
  }
  // After chdir, "." is looked up again, so kReentered means the entered folder really answers.
  if (!there_found || ActiveSystemCalls().chdir(folder.path.c_str()) != 0 ||
      !IsFolderAt(".", here)) {
    return FolderReentry::kUnreachable;
  }
  return FolderReentry::kReentered;
}

}  // namespace mb
