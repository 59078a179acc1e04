/*
 * Writes a whole buffer to a descriptor by repeating short or interrupted writes, and turns error
 * numbers into text.
 */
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
#include "platform/system/system_calls.h"

namespace mb {

bool WriteAll(int fd, std::string_view bytes, int& error_number) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = Sys().write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // A write that returns 0 sets no errno, so EIO is reported for it.
      error_number = n < 0 ? errno : EIO;
      return false;
    }
    // If 4 of 10 bytes went out, the next call starts at offset 4 with 6 left.
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string SystemReason(int error_number) {
  return std::strerror(error_number);
}

}  // namespace mb
