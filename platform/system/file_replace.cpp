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
#include "platform/system/files.h"
#include "platform/system/path_parts.h"
#include "platform/system/system_calls.h"

namespace mb {

namespace {

constexpr int kMaxLinkHops = 40;

// Follows symbolic links to the file they name, so that saving replaces the target and keeps
// the link. A dangling link gives the path it points to.
bool ResolveLinks(const std::string& path, std::string& target, int& error_number) {
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (Sys().lstat(target.c_str(), &st) != 0) {
      // Missing is fine (a new file); any other failure might hide a link a save would break.
      error_number = errno;
      return error_number == ENOENT;
    }
    if (!S_ISLNK(st.st_mode)) {
      return true;
    }
    std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t length = Sys().readlink(target.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
      error_number = errno;
      return false;
    }
    std::string link(buffer.data(), static_cast<size_t>(length));
    if (!link.empty() && link[0] != '/') {
      link = std::string(SplitPath(target).folder) + link;
    }
    target = link;
  }
  error_number = ELOOP;
  return false;
}

// Writes what `make` makes to the open file; false with the errno of the failed write.
bool WriteContent(int fd, const ContentMaker& make, int& error_number, size_t& written) {
  bool ok = true;
  written = 0;
  make([&](std::string_view piece) {
    ok = ok && WriteAll(fd, piece, error_number);
    written += ok ? piece.size() : 0;
    return ok;
  });
  return ok;
}

// Writes the content through a synced temporary file renamed over `target`, giving it the old
// file's mode, owner, group and attributes first. Clears `keeps_identity` (and leaves the old file)
// when the new file cannot be given them.
FileError ReplaceByRename(const std::string& target, const ContentMaker& make,
                          const struct stat* old_st, bool& keeps_identity) {
  keeps_identity = true;
  std::string temp = TemporaryStem(target) + std::string(kTempSuffix);
  const int fd = Sys().mkstemp(temp.data());
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  int old_fd = -1;
  const auto fail = [&](FileStep step, int number) {
    Sys().close(fd);
    if (old_fd >= 0) {
      Sys().close(old_fd);
    }
    Sys().unlink(temp.c_str());
    return FileError{step, number};
  };
  const mode_t mode = old_st != nullptr ? (old_st->st_mode & 07777) : (0666 & ~CurrentUmask());
  if (old_st != nullptr) {
    if (Sys().fchown(fd, old_st->st_uid, old_st->st_gid) != 0) {
      keeps_identity = !IsRefusal(errno);
      return fail(FileStep::kWrite, errno);
    }
    old_fd = Sys().open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (old_fd < 0) {
      return fail(FileStep::kOpen, errno);
    }
    bool refused = false;
    int error_number = 0;
    if (!CopyAttributes(old_fd, fd, refused, error_number)) {
      keeps_identity = !refused;
      return fail(FileStep::kWrite, error_number);
    }
    Sys().close(old_fd);
    old_fd = -1;
  }
  // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
  if (Sys().fchmod(fd, mode) != 0) {
    return fail(FileStep::kWrite, errno);
  }
  int error_number = 0;
  size_t written = 0;
  if (!WriteContent(fd, make, error_number, written)) {
    return fail(FileStep::kWrite, error_number);
  }
  if (Sys().fsync(fd) != 0) {
    return fail(FileStep::kWrite, errno);
  }
  if (Sys().close(fd) != 0) {
    const int close_error = errno;
    Sys().unlink(temp.c_str());
    return FileError{FileStep::kWrite, close_error};
  }
  if (Sys().rename(temp.c_str(), target.c_str()) != 0) {
    const int rename_error = errno;
    Sys().unlink(temp.c_str());
    return FileError{FileStep::kWrite, rename_error};
  }
  SyncFolder(FolderOf(target));
  return FileError{};
}

// Writes `bytes` over the file itself, synced, keeping its inode and so everything that hangs on
// it; when that fails the old bytes are written back.
FileError RewriteInPlace(const std::string& target, const ContentMaker& make) {
  std::string old_bytes;
  if (const FileError read = ReadWholeFile(target, old_bytes); !read.ok()) {
    return read;
  }
  const int fd = Sys().open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  const auto write_over = [&](const ContentMaker& content, int& error_number) {
    if (Sys().lseek(fd, 0, SEEK_SET) != 0) {
      error_number = errno;
      return false;
    }
    // Written over the old bytes before the length is set, so that a full disk finds the
    // blocks it needs already there.
    size_t written = 0;
    if (!WriteContent(fd, content, error_number, written)) {
      return false;
    }
    if (Sys().ftruncate(fd, static_cast<off_t>(written)) != 0 || Sys().fsync(fd) != 0) {
      error_number = errno;
      return false;
    }
    return true;
  };
  int error_number = 0;
  if (!write_over(make, error_number)) {
    int ignored = 0;
    write_over([&old_bytes](const PieceSink& put) { put(old_bytes); }, ignored);
    Sys().close(fd);
    return FileError{FileStep::kWrite, error_number};
  }
  if (Sys().close(fd) != 0) {
    return FileError{FileStep::kWrite, errno};
  }
  return FileError{};
}

}  // namespace

FileError ReplaceFile(const std::string& path, std::string_view bytes) {
  return ReplaceFileWith(path, [bytes](const PieceSink& put) { put(bytes); });
}

FileError ReplaceFileWith(const std::string& path, const ContentMaker& bytes) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  std::string target;
  int error_number = 0;
  if (!ResolveLinks(path, target, error_number)) {
    return FileError{FileStep::kOpen, error_number};
  }
  const std::string folder = FolderOf(target);
  struct stat folder_st;
  if (Sys().stat(folder.c_str(), &folder_st) != 0) {
    return FileError{FileStep::kOpen, errno};
  }
  struct stat old_st {};
  const bool exists = Sys().stat(target.c_str(), &old_st) == 0;
  if (!exists && errno != ENOENT) {
    // Only a file that is really missing may be made afresh, or its links and attributes go.
    return FileError{FileStep::kOpen, errno};
  }
  if (exists) {
    if (S_ISDIR(old_st.st_mode)) {
      return FileError{FileStep::kOpen, EISDIR};
    }
    if (!S_ISREG(old_st.st_mode)) {
      return FileError{FileStep::kOpen, EINVAL};
    }
    if (const int refused = WriteRefusal(target, old_st.st_mode); refused != 0) {
      return FileError{FileStep::kOpen, refused};
    }
  }
  const int folder_refused = WriteRefusal(folder, folder_st.st_mode);
  if (folder_refused != 0 && !exists) {
    return FileError{FileStep::kOpen, folder_refused};
  }
  // A new file would leave the other names of the file with the old marks.
  if (folder_refused != 0 || (exists && old_st.st_nlink > 1)) {
    return RewriteInPlace(target, bytes);
  }
  bool keeps_identity = true;
  const FileError replaced =
      ReplaceByRename(target, bytes, exists ? &old_st : nullptr, keeps_identity);
  if (!keeps_identity) {
    return RewriteInPlace(target, bytes);
  }
  return replaced;
}

bool RemoveLeftoverTemporaries(const std::string& path, int& removed) {
  removed = 0;
  std::string target;
  int error_number = 0;
  if (HasZeroByte(path) || !ResolveLinks(path, target, error_number)) {
    return false;
  }
  const std::string folder = FolderOf(target);
  const std::string stem = TemporaryStem(target);
  const std::string stem_base(SplitPath(stem).name);
  std::vector<std::string> names;
  if (!ListFolder(folder, names).ok()) {
    return false;
  }
  bool all_gone = true;
  for (const std::string& name : names) {
    if (name.size() != stem_base.size() + kTempSuffix.size() || !name.starts_with(stem_base)) {
      continue;
    }
    const std::string full = folder + "/" + name;
    struct stat st;
    if (Sys().lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      continue;
    }
    if (Sys().unlink(full.c_str()) == 0) {
      ++removed;
    } else {
      all_gone = false;
    }
  }
  return all_gone;
}

}  // namespace mb
