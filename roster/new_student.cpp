/*
 * Creates the record file for a new student, either whole or not at all. The name is checked and
 * the bytes are formatted before the file is opened, and a failed write or close removes the file
 * again. Creation does not rely on an earlier RecordFileExists, because the open itself settles
 * whether the name is free.
 */
#include "roster/new_student.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/grade_record.h"
#include "roster/record_name.h"

namespace mb {
namespace {

FileStatus CreateFailure(const std::string& file_name, int error_number) {
  return {false, "cannot create record file \"" + file_name + "\": " + std::strerror(error_number)};
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // Interrupted by a signal before anything was written, so the same bytes are tried again.
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

bool RecordFileExists(std::string_view data_path, std::string_view record_name) {
  const std::string file_name = RecordFileName(data_path, record_name);
  // lstat does not follow links, so a link to a missing file also counts as existing, just as it
  // does for O_EXCL.
  struct stat info {};
  return lstat(file_name.c_str(), &info) == 0;
}

FileStatus CreateStudentRecord(std::string_view data_path, std::string_view record_name,
                               std::string_view student_name) {
  if (!IsValidRecordName(record_name)) {
    return {false, "not a valid record name: \"" + std::string(record_name) + "\""};
  }
  const std::string file_name = RecordFileName(data_path, record_name);
  GradeRecord record;
  record.value[1] = std::string(student_name);
  const std::string bytes = FormatRecordFile(record);
  // O_EXCL is the guarantee that no existing record, and so no mark, is ever overwritten here.
  const int fd = open(file_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) {
      return {false, "record file \"" + file_name + "\" already exists"};
    }
    return CreateFailure(file_name, errno);
  }
  const bool written = WriteAll(fd, bytes);
  // Saved at once, because close may change errno.
  const int write_errno = errno;
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    const int error_number = written ? errno : write_errno;
    unlink(file_name.c_str());  // the file is ours and only part of it is there
    return CreateFailure(file_name, error_number);
  }
  return {};
}

}  // namespace mb
