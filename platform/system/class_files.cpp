#include "platform/system/class_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/file_internals.h"
#include "platform/system/system_calls.h"

namespace mb {
namespace {

constexpr const char* kLinkLeaves = "it links out of the class";
constexpr const char* kLinkToNothing = "it links to no file";
constexpr const char* kOtherNames = "it has a name out of the class";
constexpr const char* kNotPlain = "it is not a plain file";
constexpr const char* kNotOwn = "not your own plain file";
constexpr const char* kIsLink = "it is a symbolic link";
constexpr const char* kSeveralNames = "it has several names";
constexpr const char* kChanged = "it was replaced meanwhile";

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// How deep and how wide the search for a file's other names in the class folder goes.
constexpr int kMaxNameSearchDepth = 6;
constexpr long kMaxNameSearchEntries = 200000;

FileError Refused(FileStep step, int error_number, const char* why) {
  return FileError{step, error_number, why};
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads what `fd` holds from its start, at most kMaxReadBytes.
FileError ReadAllOf(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = Sys().read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return FileError{FileStep::kRead, errno};
    }
    if (got == 0) {
      return FileError{};
    }
    bytes.append(buffer, static_cast<size_t>(got));
    if (bytes.size() > kMaxReadBytes) {
      return FileError{FileStep::kRead, EFBIG};
    }
  }
}

// Counts the names of the file `target` in the folder `fd` and below (no link followed, no
// other file system entered), stopping once `wanted` are found or the search grows too large.
void CountNames(int fd, const struct stat& target, int depth, nlink_t wanted, nlink_t& found,
                long& entries) {
  DIR* listing = Sys().fdopendir(fd);
  if (listing == nullptr) {
    Sys().close(fd);
    return;
  }
  for (const dirent* item = Sys().readdir(listing); item != nullptr && found < wanted;
       item = Sys().readdir(listing)) {
    const std::string_view name = item->d_name;
    if (name == "." || name == ".." || ++entries > kMaxNameSearchEntries) {
      continue;
    }
    struct stat st {};
    if (Sys().fstatat(dirfd(listing), item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    if (S_ISREG(st.st_mode) && SameFile(st, target)) {
      ++found;
    } else if (S_ISDIR(st.st_mode) && st.st_dev == target.st_dev && depth < kMaxNameSearchDepth) {
      const int sub = Sys().openat(dirfd(listing), item->d_name, kFolderFlags, 0);
      if (sub >= 0) {
        CountNames(sub, target, depth + 1, wanted, found, entries);
      }
    }
  }
  Sys().closedir(listing);
}

// True when every name of the file is inside the class folder, the current folder.
bool AllNamesInClassFolder(const struct stat& target) {
  const int fd = Sys().openat(AT_FDCWD, ".", kFolderFlags, 0);
  if (fd < 0) {
    return false;
  }
  nlink_t found = 0;
  long entries = 0;
  CountNames(fd, target, 0, target.st_nlink, found, entries);
  return found >= target.st_nlink;
}

// The path inside the class folder that the link `path` leads to, when it leads to one.
FileError LinkTargetInClass(const std::string& path, std::string& inside) {
  char root[PATH_MAX];
  char target[PATH_MAX];
  if (Sys().realpath(".", root) == nullptr) {
    return FileError{FileStep::kOpen, errno};
  }
  if (Sys().realpath(path.c_str(), target) == nullptr) {
    return errno == ENOENT ? Refused(FileStep::kOpen, ENOENT, kLinkToNothing)
                           : FileError{FileStep::kOpen, errno};
  }
  std::string prefix = root;
  if (!prefix.ends_with('/')) {
    prefix += '/';
  }
  const std::string resolved = target;
  if (!resolved.starts_with(prefix) || resolved.size() == prefix.size()) {
    return Refused(FileStep::kOpen, EXDEV, kLinkLeaves);
  }
  inside = resolved.substr(prefix.size());
  return FileError{};
}

// The content maker of bytes already at hand.
ContentMaker WholeBytes(std::string_view bytes) {
  return [bytes](const PieceSink& put) { put(bytes); };
}

// Writes what `make` makes through a synced temporary file in the folder renamed over `name`,
// giving it the old file's mode, owner, group and attributes first. Clears `keeps_identity` (and
// leaves the old file) when the new file cannot be given them.
FileError ReplaceByRename(const HeldFolder& folder, const std::string& name,
                          const ContentMaker& make, const struct stat* old_st,
                          bool& keeps_identity) {
  keeps_identity = true;
  std::string temp;
  const int fd = CreateTemporaryFile(folder.fd, name, temp);
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  int old_fd = -1;
  const auto fail = [&](FileError error) {
    Sys().close(fd);
    if (old_fd >= 0) {
      Sys().close(old_fd);
    }
    Sys().unlinkat(folder.fd, temp.c_str(), 0);
    return error;
  };
  const mode_t mode = old_st != nullptr ? (old_st->st_mode & 07777) : (0666 & ~CurrentUmask());
  if (old_st != nullptr) {
    if (Sys().fchown(fd, old_st->st_uid, old_st->st_gid) != 0) {
      keeps_identity = !IsRefusal(errno);
      return fail(FileError{FileStep::kWrite, errno});
    }
    old_fd =
        Sys().openat(folder.fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0);
    if (old_fd < 0) {
      return fail(FileError{FileStep::kOpen, errno});
    }
    struct stat now {};
    if (Sys().fstat(old_fd, &now) != 0 || !SameFile(now, *old_st)) {
      return fail(Refused(FileStep::kOpen, ESTALE, kChanged));
    }
    bool refused = false;
    int error_number = 0;
    if (!CopyAttributes(old_fd, fd, refused, error_number)) {
      keeps_identity = !refused;
      return fail(FileError{FileStep::kWrite, error_number});
    }
    Sys().close(old_fd);
    old_fd = -1;
  }
  // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
  if (Sys().fchmod(fd, mode) != 0) {
    return fail(FileError{FileStep::kWrite, errno});
  }
  int error_number = 0;
  bool written = true;
  make([&](std::string_view piece) {
    return written = written && WriteAll(fd, piece, error_number);
  });
  if (!written) {
    return fail(FileError{FileStep::kWrite, error_number});
  }
  if (Sys().fsync(fd) != 0) {
    return fail(FileError{FileStep::kWrite, errno});
  }
  if (Sys().close(fd) != 0) {
    const int close_error = errno;
    Sys().unlinkat(folder.fd, temp.c_str(), 0);
    return FileError{FileStep::kWrite, close_error};
  }
  if (Sys().renameat2(folder.fd, temp.c_str(), folder.fd, name.c_str(), 0) != 0) {
    const int rename_error = errno;
    Sys().unlinkat(folder.fd, temp.c_str(), 0);
    return FileError{FileStep::kWrite, rename_error};
  }
  Sys().fsync(folder.fd);
  return FileError{};
}

// Writes `bytes` over the file itself, synced, keeping its inode and so everything that hangs on
// it; when that fails the old bytes are written back.
FileError RewriteInPlace(const HeldFolder& folder, const std::string& name,
                         const struct stat& found, std::string_view bytes) {
  const int fd =
      Sys().openat(folder.fd, name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0);
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  struct stat now {};
  if (Sys().fstat(fd, &now) != 0 || !SameFile(now, found)) {
    Sys().close(fd);
    return Refused(FileStep::kOpen, ESTALE, kChanged);
  }
  std::string old_bytes;
  if (const FileError read = ReadAllOf(fd, old_bytes); !read.ok()) {
    Sys().close(fd);
    return read;
  }
  const auto write_over = [&](std::string_view content, int& error_number) {
    if (Sys().lseek(fd, 0, SEEK_SET) != 0) {
      error_number = errno;
      return false;
    }
    // Written over the old bytes before the length is set, so that a full disk finds the
    // blocks it needs already there.
    if (!WriteAll(fd, content, error_number)) {
      return false;
    }
    if (Sys().ftruncate(fd, static_cast<off_t>(content.size())) != 0 || Sys().fsync(fd) != 0) {
      error_number = errno;
      return false;
    }
    return true;
  };
  int error_number = 0;
  if (!write_over(bytes, error_number)) {
    int ignored = 0;
    write_over(old_bytes, ignored);
    Sys().close(fd);
    return FileError{FileStep::kWrite, error_number};
  }
  if (Sys().close(fd) != 0) {
    return FileError{FileStep::kWrite, errno};
  }
  return FileError{};
}

}  // namespace

FileError FindEditedFile(const std::string& path, EditedFile& file) {
  ReleaseEditedFile(file);
  if (HasZeroByte(path) || path.empty()) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  std::string folder;
  SplitFilePath(path, folder, file.name);
  if (const FileError held = HoldFolder(folder, file.folder); !held.ok()) {
    return held;
  }
  file.path = path;
  if (Sys().fstatat(file.folder.fd, file.name.c_str(), &file.info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) {
      return FileError{};
    }
    return FileError{FileStep::kOpen, errno};
  }
  if (S_ISLNK(file.info.st_mode)) {
    // Saving through the link keeps it, as long as it leads to a file of this class.
    std::string inside;
    if (const FileError target = LinkTargetInClass(path, inside); !target.ok()) {
      return target;
    }
    SplitFilePath(inside, folder, file.name);
    if (const FileError held = HoldFolder(folder, file.folder); !held.ok()) {
      return held;
    }
    file.path = inside;
    if (Sys().fstatat(file.folder.fd, file.name.c_str(), &file.info, AT_SYMLINK_NOFOLLOW) != 0) {
      return FileError{FileStep::kOpen, errno};
    }
    if (S_ISLNK(file.info.st_mode)) {
      return Refused(FileStep::kOpen, ESTALE, kChanged);
    }
  }
  if (S_ISDIR(file.info.st_mode)) {
    return FileError{FileStep::kOpen, EISDIR};
  }
  if (!S_ISREG(file.info.st_mode)) {
    return Refused(FileStep::kOpen, EINVAL, kNotPlain);
  }
  if (file.info.st_nlink > 1 && !AllNamesInClassFolder(file.info)) {
    return Refused(FileStep::kOpen, EMLINK, kOtherNames);
  }
  file.exists = true;
  return FileError{};
}

void ReleaseEditedFile(EditedFile& file) {
  ReleaseFolder(file.folder);
  file.exists = false;
  file.info = {};
}

FileError SaveEditedFile(const std::string& path, std::string_view bytes) {
  EditedFile file;
  FileError error = FindEditedFile(path, file);
  if (error.ok()) {
    const std::string target = JoinPath(file.folder.path, file.name);
    struct stat folder_st {};
    int refused = 0;
    if (file.exists && (refused = WriteRefusal(target, file.info.st_mode)) != 0) {
      error = FileError{FileStep::kOpen, refused};
    } else if (Sys().fstat(file.folder.fd, &folder_st) != 0) {
      error = FileError{FileStep::kOpen, errno};
    } else {
      const int folder_refused = WriteRefusal(file.folder.path, folder_st.st_mode);
      if (folder_refused != 0 && !file.exists) {
        error = FileError{FileStep::kOpen, folder_refused};
      } else if (folder_refused != 0 || file.info.st_nlink > 1) {
        // A new file would leave the other names of the file with the old marks.
        error = RewriteInPlace(file.folder, file.name, file.info, bytes);
      } else {
        bool keeps_identity = true;
        error = ReplaceByRename(file.folder, file.name, WholeBytes(bytes),
                                file.exists ? &file.info : nullptr, keeps_identity);
        if (!keeps_identity) {
          error = RewriteInPlace(file.folder, file.name, file.info, bytes);
        }
      }
    }
  }
  ReleaseEditedFile(file);
  return error;
}

FileError WriteOwnFile(const std::string& path, std::string_view bytes) {
  return WriteOwnFileWith(path, WholeBytes(bytes));
}

FileError WriteOwnFileWith(const std::string& path, const ContentMaker& make) {
  if (HasZeroByte(path) || path.empty()) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  std::string folder_path;
  std::string name;
  SplitFilePath(path, folder_path, name);
  HeldFolder folder;
  FileError error = HoldFolder(folder_path, folder);
  if (!error.ok()) {
    return error;
  }
  struct stat old_st {};
  const bool exists = Sys().fstatat(folder.fd, name.c_str(), &old_st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) {
    error = FileError{FileStep::kOpen, errno};
  } else if (exists && S_ISDIR(old_st.st_mode)) {
    error = FileError{FileStep::kOpen, EISDIR};
  } else if (exists &&
             (!S_ISREG(old_st.st_mode) || old_st.st_uid != geteuid() || old_st.st_nlink != 1)) {
    error = Refused(FileStep::kOpen, EPERM, kNotOwn);
  } else {
    bool keeps_identity = true;
    error = ReplaceByRename(folder, name, make, exists ? &old_st : nullptr, keeps_identity);
  }
  ReleaseFolder(folder);
  return error;
}

FileError ReadPlainFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (HasZeroByte(path) || path.empty()) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  std::string folder_path;
  std::string name;
  SplitFilePath(path, folder_path, name);
  HeldFolder folder;
  if (const FileError held = HoldFolder(folder_path, folder); !held.ok()) {
    return held;
  }
  const int fd =
      Sys().openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  const int open_error = errno;
  ReleaseFolder(folder);
  if (fd < 0) {
    return open_error == ELOOP ? Refused(FileStep::kOpen, ELOOP, kIsLink)
                               : FileError{FileStep::kOpen, open_error};
  }
  struct stat st {};
  FileError error;
  if (Sys().fstat(fd, &st) != 0) {
    error = FileError{FileStep::kOpen, errno};
  } else if (S_ISDIR(st.st_mode)) {
    error = FileError{FileStep::kRead, EISDIR};
  } else if (!S_ISREG(st.st_mode)) {
    error = Refused(FileStep::kOpen, EINVAL, kNotPlain);
  } else if (st.st_nlink > 1) {
    error = Refused(FileStep::kOpen, EMLINK, kSeveralNames);
  } else {
    error = ReadAllOf(fd, bytes);
  }
  Sys().close(fd);
  if (!error.ok()) {
    bytes.clear();
  }
  return error;
}

namespace {

// Opens the edited file `from` again, checking it is still the file found.
FileError OpenEditedAgain(const EditedFile& from, int& source, struct stat& st) {
  source = Sys().openat(from.folder.fd, from.name.c_str(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (source < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  FileError error;
  if (Sys().fstat(source, &st) != 0) {
    error = FileError{FileStep::kOpen, errno};
  } else if (!SameFile(st, from.info)) {
    error = Refused(FileStep::kOpen, ESTALE, kChanged);
  }
  if (!error.ok()) {
    Sys().close(source);
    source = -1;
  }
  return error;
}

// The copy of `bytes` into `to`, with what the open `source` (its stat `st`) is; closes `source`.
FileError WriteCopy(const EditedFile& from, int source, const struct stat& st,
                    std::string_view bytes, const HeldFolder& to_folder, const std::string& to) {
  // Named after the record, not the version, so that the record's next claim finds what a copy
  // killed half-way left.
  std::string temp;
  const int fd = CreateTemporaryFile(to_folder.fd, from.name, temp);
  if (fd < 0) {
    Sys().close(source);
    return FileError{FileStep::kCreate, errno};
  }
  const auto fail = [&](FileStep step, int number) {
    Sys().close(fd);
    Sys().unlinkat(to_folder.fd, temp.c_str(), 0);
    return FileError{step, number};
  };
  // The copy may be read by exactly those who may read the record; where its group or ACL
  // cannot be given, by this user alone rather than by more.
  mode_t mode = st.st_mode & 0777;
  bool refused = false;
  int error_number = 0;
  const bool grouped = Sys().fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0;
  const bool attributed = CopyAttributes(source, fd, refused, error_number);
  Sys().close(source);
  if (!attributed && !refused) {
    return fail(FileStep::kWrite, error_number);
  }
  if (!grouped || !attributed) {
    mode &= 0700;
  }
  if (Sys().fchmod(fd, mode | S_IRUSR) != 0 || !WriteAll(fd, bytes, error_number) ||
      Sys().fsync(fd) != 0) {
    const int failed = error_number != 0 ? error_number : errno;
    return fail(FileStep::kWrite, failed);
  }
  if (Sys().close(fd) != 0) {
    const int close_error = errno;
    Sys().unlinkat(to_folder.fd, temp.c_str(), 0);
    return FileError{FileStep::kWrite, close_error};
  }
  // A link never replaces a name: EEXIST means a version of that name is there already.
  const int linked = Sys().linkat(to_folder.fd, temp.c_str(), to_folder.fd, to.c_str(), 0);
  const int link_error = linked == 0 ? 0 : CreateErrorOf(to_folder.fd, to, errno);
  Sys().unlinkat(to_folder.fd, temp.c_str(), 0);
  if (linked != 0) {
    return FileError{link_error == EEXIST ? FileStep::kCreate : FileStep::kWrite, link_error};
  }
  Sys().fsync(to_folder.fd);
  return FileError{};
}

}  // namespace

FileError CopyBytesWhole(const EditedFile& from, std::string_view bytes,
                         const HeldFolder& to_folder, const std::string& to) {
  int source = -1;
  struct stat st {};
  if (const FileError opened = OpenEditedAgain(from, source, st); !opened.ok()) {
    return opened;
  }
  return WriteCopy(from, source, st, bytes, to_folder, to);
}

std::string FileErrorReason(const FileError& error) {
  return error.refusal != nullptr ? std::string(error.refusal) : SystemReason(error.error_number);
}

}  // namespace mb
