/*
 * Recognises a class folder, finds the installed screen library and sets up new class folders. The
 * drive file is what marks a folder as a class folder, so MakeClassFolder writes it last, after
 * the record folder and the library copy. The helpers work directly on file descriptors and turn
 * errno into a FileStatus message.
 */
#include "roster/class_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mb {
namespace {

// An empty folder gives the bare name, which is then relative to the current folder; "a" and "a/"
// both give "a/name".
std::string InFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  path += name;
  return path;
}

bool Exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

FileStatus Failure(std::string_view what, const std::string& path, int error_number) {
  return {false, std::string(what) + " \"" + path + "\": " + std::strerror(error_number)};
}

bool WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // write may take fewer bytes than asked, so the loop goes on with the rest.
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// Creates `path` exclusively with `bytes`; removes it again when it could not be written whole.
FileStatus WriteNewFile(const std::string& path, std::string_view bytes) {
  // O_EXCL makes this fail when the path exists, so an existing file is neither overwritten nor
  // removed by the cleanup below.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    return Failure("cannot create", path, errno);
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  // Kept at once, because the calls below may change errno; it is used only when a step failed.
  int error_number = errno;
  // The library is opened for reading and writing, so a copy of a read-only original must still
  // be writable by its owner.
  struct stat info {};
  // The file starts as 0666 less the umask. With a umask of 0277 that is 0400, which this raises
  // to 0600.
  if (ok &&
      (fstat(fd, &info) != 0 || fchmod(fd, (info.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0)) {
    ok = false;
    error_number = errno;
  }
  // A write error may show up only at close, so it counts too, but it does not replace an earlier
  // error.
  if (close(fd) != 0 && ok) {
    ok = false;
    error_number = errno;
  }
  if (!ok) {
    unlink(path.c_str());
    return Failure("cannot write", path, error_number);
  }
  return {};
}

FileStatus ReadWholeFile(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return Failure("cannot open screen library", path, errno);
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      // close may change errno, so the reason is saved first.
      const int error_number = errno;
      close(fd);
      return Failure("cannot read screen library", path, error_number);
    }
    if (got == 0) {
      break;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return {};
}

}  // namespace

bool IsClassFolder(std::string_view folder) {
  return Exists(InFolder(folder, kDriveFileName));
}

FileStatus FindInstalledLibrary(const LibrarySearch& search, std::string& library_path) {
  // Beside the program first: an install moved or made under another prefix must not copy a
  // stale library from the place the build was configured for.
  const std::string beside = InFolder(search.executable_dir, "../share/markbook/markbook.slb");
  // An override is taken without a look at whether its file exists, so a wrong one is reported
  // below instead of being passed over.
  if (!search.datadir_override.empty()) {
    library_path = InFolder(search.datadir_override, kLibraryFileName);
  } else if (!search.executable_dir.empty() && Exists(beside)) {
    library_path = beside;
  } else if (!search.installed_path.empty()) {
    library_path = search.installed_path;
  } else {
    // Nothing else is left to try; this path gives the error message something to name.
    library_path = beside;
  }
  struct stat info {};
  // stat follows links, so a link to a missing library is refused here.
  if (stat(library_path.c_str(), &info) != 0) {
    return Failure("cannot find the screen library", library_path, errno);
  }
  return {};
}

FileStatus MakeClassFolder(std::string_view folder, std::string_view library_path) {
  std::string records = InFolder(folder, kRecordsDataPath);
  // Relies on kRecordsDataPath ending in a separator.
  records.pop_back();  // mkdir takes the folder without its separator
  if (mkdir(records.c_str(), 0777) != 0) {
    const int error_number = errno;
    // A record folder that is already there is accepted, so a setup that failed halfway can be run
    // again.
    if (error_number != EEXIST) {
      return Failure("cannot create the record folder", records, error_number);
    }
    struct stat info {};
    if (stat(records.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      return Failure("cannot create the record folder", records, ENOTDIR);
    }
  }
  const std::string library_copy = InFolder(folder, kLibraryFileName);
  // A library already in the folder is kept as it is.
  if (!Exists(library_copy)) {
    std::string bytes;
    const FileStatus read = ReadWholeFile(std::string(library_path), bytes);
    if (!read.ok) {
      return read;
    }
    const FileStatus copied = WriteNewFile(library_copy, bytes);
    if (!copied.ok) {
      return copied;
    }
  }
  const std::string drive = "\"" + std::string(kRecordsDataPath) + "\"\r\n";
  // An existing drive file makes this fail, so the data path of an existing class is not replaced.
  return WriteNewFile(InFolder(folder, kDriveFileName), drive);
}

}  // namespace mb
