/*
 * Holds folders open by descriptor and lists, creates, moves and removes entries relative to them,
 * so that renaming a held folder or putting a link on its path does not send later work elsewhere.
 * HoldFolder walks the path and fills a HeldFolder; the calls that take it as const use its
 * descriptor and leave it open, until ReleaseFolder closes it. Failures come back as a FileError
 * with the step and errno, save in CreateTemporaryFile, which gives -1 and sets errno.
 */
#include "platform/system/held_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2
#include <ctime>

#include "platform/system/file_internals.h"
#include "platform/system/path_parts.h"
#include "platform/system/system_calls.h"

namespace mb {
namespace {

constexpr const char* kFolderIsLink = "a link is on its path";
// O_NOFOLLOW guards only the last name of a path, which is why HoldFolder opens its path one name
// at a time.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kMaxTemporaryTries = 100;

FileError Refused(FileStep step, int error_number, const char* why) {
  return FileError{step, error_number, why};
}

// Opens `name` in `folder_fd` as a folder that is no link; tells a link from other failures.
int OpenSubfolder(int folder_fd, const std::string& name, FileError& error) {
  const int fd = Sys().openat(folder_fd, name.c_str(), kFolderFlags, 0);
  if (fd >= 0) {
    return fd;
  }
  const int open_error = errno;
  struct stat st {};
  // With O_DIRECTORY set too, Linux can report a link as ENOTDIR, so the name itself is looked at
  // before the error is chosen.
  if (open_error == ELOOP ||
      (Sys().fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
       S_ISLNK(st.st_mode))) {
    error = Refused(FileStep::kOpen, ELOOP, kFolderIsLink);
  } else {
    error = FileError{FileStep::kOpen, open_error};
  }
  return -1;
}

// A name for a temporary file beside `name`, as saves have always made them: a dot, the name
// (cut to leave room), a dot and six letters.
std::string TemporaryName(const std::string& name, unsigned long long seed) {
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string temp = TemporaryStem(name);
  // The seed is spelled in base 62, lowest digit first: 63 gives B (63 % 62 = 1), B again (63 / 62
  // = 1), then A for the rest.
  for (size_t i = 0; i < kTempSuffix.size(); ++i) {
    temp += kLetters[seed % (sizeof kLetters - 1)];
    seed /= sizeof kLetters - 1;
  }
  return temp;
}

}  // namespace

int CreateTemporaryFile(int folder_fd, const std::string& name, std::string& temp) {
  static unsigned long long counter = 0;
  for (int attempt = 0; attempt < kMaxTemporaryTries; ++attempt) {
    struct timespec now {};
    Sys().clock_gettime(CLOCK_REALTIME, &now);
    // The counter changes the seed on each try even if the clock stands still; the process id
    // helps to keep programs running at the same moment apart.
    const unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) * 2654435761ULL +
                                    static_cast<unsigned long long>(getpid()) * 40503ULL +
                                    ++counter * 97ULL;
    temp = TemporaryName(name, seed);
    const int fd = Sys().openat(folder_fd, temp.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a taken name is worth another try; any other failure would meet the next name as well,
    // so it goes straight to the caller.
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

void SplitFilePath(const std::string& path, std::string& folder, std::string& name) {
  folder = FolderOf(path);
  name = std::string(SplitPath(path).name);
}

// The folder "." adds nothing, so "." and "a" give "a"; "/" and "a" give "/a" without a doubled
// slash.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") {
    return name;
  }
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Releases what `folder` held before, so its fd must be -1 or a descriptor it owns on entry. The
// new descriptor is stored only after the whole walk, so a failure leaves fd at -1. For "/a/b/"
// the final slash is cut, "/a" is opened with its links followed, and "b" is then opened as a name
// that may not be a link. A relative path is walked from the current folder, with no link allowed
// at any name.
FileError HoldFolder(const std::string& path, HeldFolder& folder) {
  ReleaseFolder(folder);
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  folder.path = path.empty() ? "." : path;
  std::string walked = path;
  int fd = -1;
  if (path.starts_with('/')) {
    // The user named this folder from the root: the links on the way to its last name are his.
    std::string parent;
    std::string last;
    SplitFilePath(path.size() > 1 && path.ends_with('/') ? path.substr(0, path.size() - 1) : path,
                  parent, last);
    fd = Sys().open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    walked = last;
  } else {
    fd = Sys().openat(AT_FDCWD, ".", kFolderFlags, 0);
  }
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  size_t start = 0;
  while (start < walked.size()) {
    size_t end = walked.find('/', start);
    if (end == std::string::npos) {
      end = walked.size();
    }
    const std::string part = walked.substr(start, end - start);
    start = end + 1;
    // Doubled slashes and "." name no new folder: "x//./y" opens just "x" and then "y".
    if (part.empty() || part == ".") {
      continue;
    }
    FileError error;
    const int next = OpenSubfolder(fd, part, error);
    // The folder above is done with whether or not the next one opened; `error` already holds the
    // errno, so this close cannot disturb it.
    Sys().close(fd);
    if (next < 0) {
      return error;
    }
    fd = next;
  }
  folder.fd = fd;
  return FileError{};
}

void ReleaseFolder(HeldFolder& folder) {
  if (folder.fd >= 0) {
    Sys().close(folder.fd);
  }
  // Marks the folder as not held, so that a second release does not close a descriptor number
  // reused elsewhere.
  folder.fd = -1;
}

FileError ListHeldFolder(const HeldFolder& folder, std::vector<std::string>& names) {
  names.clear();
  // The listing takes a descriptor of its own, so the folder stays held.
  const int fd = Sys().openat(folder.fd, ".", kFolderFlags, 0);
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  // On success the stream owns the descriptor; only after a failure must it be closed here.
  DIR* listing = Sys().fdopendir(fd);
  if (listing == nullptr) {
    const int open_error = errno;
    Sys().close(fd);
    return FileError{FileStep::kOpen, open_error};
  }
  return ReadFolderNames(listing, names);
}

FileError RemoveFileIn(const HeldFolder& folder, const std::string& name) {
  if (Sys().unlinkat(folder.fd, name.c_str(), 0) != 0) {
    return FileError{FileStep::kWrite, errno};
  }
  return FileError{};
}

FileError MakeFolderLike(const HeldFolder& parent, const std::string& name) {
  struct stat parent_st {};
  if (Sys().fstat(parent.fd, &parent_st) != 0) {
    return FileError{FileStep::kCreate, errno};
  }
  // Only the owner can get in until the group and the final mode are set.
  if (Sys().mkdirat(parent.fd, name.c_str(), 0700) != 0) {
    return FileError{FileStep::kCreate, CreateErrorOf(parent.fd, name, errno)};
  }
  const int fd = Sys().openat(parent.fd, name.c_str(), kFolderFlags, 0);
  if (fd < 0) {
    return FileError{FileStep::kCreate, errno};
  }
  // The group first: a change of group may clear the set-group-ID bit the mode then sets.
  Sys().fchown(fd, static_cast<uid_t>(-1), parent_st.st_gid);
  // Set explicitly because fchmod ignores the umask: a parent with mode 02775 gives the new folder
  // 02775 too.
  const int moded = Sys().fchmod(fd, parent_st.st_mode & 07777);
  const int mode_error = errno;
  Sys().close(fd);
  Sys().fsync(parent.fd);
  return moded == 0 ? FileError{} : FileError{FileStep::kCreate, mode_error};
}

FileError MoveFileBetween(const HeldFolder& from_folder, const std::string& from,
                          const HeldFolder& to_folder, const std::string& to) {
  // The kernel checks for the new name and renames in one step, so a file created there in the
  // meantime is not overwritten.
  if (Sys().renameat2(from_folder.fd, from.c_str(), to_folder.fd, to.c_str(), RENAME_NOREPLACE) ==
      0) {
    Sys().fsync(to_folder.fd);
    return FileError{};
  }
  const int rename_error = errno;
  // The file system or the kernel does not know RENAME_NOREPLACE (older NFS servers, FUSE).
  if (rename_error != EINVAL && rename_error != ENOSYS && rename_error != ENOTSUP) {
    // kCreate tells the caller that the new name is taken; other failures count as kWrite.
    return FileError{rename_error == EEXIST ? FileStep::kCreate : FileStep::kWrite, rename_error};
  }
  // A link never replaces either; the old name goes only once the new one holds the file.
  if (Sys().linkat(from_folder.fd, from.c_str(), to_folder.fd, to.c_str(), 0) != 0) {
    const int link_error = CreateErrorOf(to_folder.fd, to, errno);
    return FileError{link_error == EEXIST ? FileStep::kCreate : FileStep::kWrite, link_error};
  }
  if (Sys().unlinkat(from_folder.fd, from.c_str(), 0) != 0) {
    const int unlink_error = errno;
    // Takes the new name back, so that a failed move does not leave the file under both names.
    Sys().unlinkat(to_folder.fd, to.c_str(), 0);
    return FileError{FileStep::kWrite, unlink_error};
  }
  Sys().fsync(to_folder.fd);
  return FileError{};
}

}  // namespace mb
