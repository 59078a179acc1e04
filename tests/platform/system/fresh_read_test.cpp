/*
 * Checks that ReadFileFresh returns the whole file even when the size reported is wrong or
 * O_DIRECT is refused. The swapped system calls work on real files but bend their answers as
 * g_pretence tells them, and note in it whether O_DIRECT was asked for and cached pages were
 * dropped. The Pretend calls act together on one descriptor: open records it as direct, fcntl
 * reports or ends that state, and read may refuse while it lasts. Each case sets g_pretence anew
 * before the read, and the notes are checked after it. A second test covers the errors for files
 * that cannot be read.
 */
#include "platform/system/fresh_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/system/system_calls.h"
#include "support/file_bytes.h"
#include "support/library_builder.h"

namespace mb {
namespace {

// What the swapped calls pretend and what they saw. The real file system may not take O_DIRECT
// at all (tmpfs), so the flag is taken off before the real open and kept here, per descriptor.
struct Pretence {
  bool network = false;     // statfs reports FUSE
  bool short_size = false;  // fstat reports a quarter of the size, as a stale cache can
  bool refuse_direct_open = false;
  bool refuse_direct_read = false;
  int direct_fd = -1;  // the descriptor opened with O_DIRECT, while it keeps it
  bool asked_direct = false;
  bool dropped_pages = false;
};
Pretence g_pretence;

int PretendStatfs(const char* path, struct statfs* info) {
  // The real call goes first, so a path that cannot be looked at still fails; only a successful
  // answer is changed to FUSE.
  const int result = RealSystemCalls().statfs(path, info);
  if (result == 0 && g_pretence.network) {
    info->f_type = 0x65735546;  // FUSE
  }
  return result;
}

int PretendOpen(const char* path, int flags, mode_t mode) {
  if ((flags & O_DIRECT) != 0) {
    // Noted before the refusal, so a case that refuses the open still counts as having asked.
    g_pretence.asked_direct = true;
    if (g_pretence.refuse_direct_open) {
      errno = EINVAL;
      return -1;
    }
  }
  const int fd = RealSystemCalls().open(path, flags & ~O_DIRECT, mode);
  if (fd >= 0 && (flags & O_DIRECT) != 0) {
    g_pretence.direct_fd = fd;
  }
  return fd;
}

int PretendFcntl(int fd, int command, int argument) {
  const bool direct = fd == g_pretence.direct_fd;
  // The real descriptor never had O_DIRECT, so the flag is added back here; a caller that reads
  // the flags, clears O_DIRECT and sets them again then sees what it would on a real direct
  // descriptor.
  if (command == F_GETFL) {
    const int flags = RealSystemCalls().fcntl(fd, command, argument);
    return flags < 0 || !direct ? flags : flags | O_DIRECT;
  }
  if (command == F_SETFL && direct && (argument & O_DIRECT) == 0) {
    // From here on PretendRead lets the reads through, which is how a reader gets past a refused
    // direct read.
    g_pretence.direct_fd = -1;
  }
  return RealSystemCalls().fcntl(fd, command, argument & ~O_DIRECT);
}

ssize_t PretendRead(int fd, void* buffer, size_t count) {
  if (fd == g_pretence.direct_fd && g_pretence.refuse_direct_read) {
    errno = EINVAL;
    return -1;
  }
  return RealSystemCalls().read(fd, buffer, count);
}

int PretendFstat(int fd, struct stat* info) {
  const int result = RealSystemCalls().fstat(fd, info);
  if (result == 0 && g_pretence.short_size) {
    // 200,000 bytes are reported as 50,000, so a reader that stops at the reported size returns
    // too little.
    info->st_size /= 4;
  }
  return result;
}

int PretendFadvise(int fd, off_t offset, off_t length, int advice) {
  // Once set it stays set, so later advice of another kind does not hide the drop.
  g_pretence.dropped_pages = g_pretence.dropped_pages || advice == POSIX_FADV_DONTNEED;
  return RealSystemCalls().fadvise(fd, offset, length, advice);
}

std::string Bytes(size_t length) {
  std::string bytes(length, ' ');
  for (size_t i = 0; i < length; ++i) {
    // The letters repeat after 26 bytes, so a piece that is lost, doubled or out of place changes
    // the content in most positions, which a file of one letter would not show.
    bytes[i] = static_cast<char>('a' + i % 26);
  }
  return bytes;
}

// Whatever the size says and whether the file system takes O_DIRECT, the read gets every byte;
// only on a network file system does it ask for O_DIRECT and drop the cached pages.
TEST(FreshRead, ReadsTheWholeFileWhateverItsSizeSays) {
  struct Case {
    const char* name;
    Pretence pretence;
    size_t length;
  };
  const Case cases[] = {
      {"local", {}, 5000},
      {"local, size short", {.short_size = true}, 5000},
      {"network", {.network = true}, 5000},
      {"network, size short", {.network = true, .short_size = true}, 5000},
      {"network, size short, several pieces", {.network = true, .short_size = true}, 200'000},
      {"network, no O_DIRECT at the open",
       {.network = true, .short_size = true, .refuse_direct_open = true},
       200'000},
      {"network, no O_DIRECT at the read",
       {.network = true, .short_size = true, .refuse_direct_read = true},
       200'000},
      {"network, empty", {.network = true}, 0},
  };
  test::TempFolder folder;
  const std::string path = (folder.path / "ann.scr").string();
  SystemCalls calls = ActiveSystemCalls();
  calls.statfs = PretendStatfs;
  calls.open = PretendOpen;
  calls.fcntl = PretendFcntl;
  calls.read = PretendRead;
  calls.fstat = PretendFstat;
  calls.fadvise = PretendFadvise;
  const ScopedSystemCalls swapped(calls);
  for (const Case& c : cases) {
    const std::string want = Bytes(c.length);
    test::WriteBytes(path, want);
    // Assigning the whole struct also clears direct_fd and the two notes, so nothing from the case
    // before counts for this one.
    g_pretence = c.pretence;
    // Filled beforehand to show that the read replaces the text and does not append to it; the
    // empty file must leave it empty.
    std::string got = "left over";
    const FileError read = ReadFileFresh(path, got);
    EXPECT_TRUE(read.ok()) << c.name << ": " << read.error_number;
    EXPECT_EQ(got.size(), want.size()) << c.name;
    EXPECT_TRUE(got == want) << c.name;
    EXPECT_EQ(g_pretence.asked_direct, c.pretence.network) << c.name;
    EXPECT_EQ(g_pretence.dropped_pages, c.pretence.network) << c.name;
  }
}

TEST(FreshRead, FailsAsReadWholeFileDoes) {
  test::TempFolder folder;
  struct Case {
    bool network;
    std::string path;
    FileStep step;
    int error_number;
  };
  // The folder opens for reading, so its error comes from the read step as EISDIR. The last path
  // is built with its length, 8, to keep the null byte inside; it must fail with EINVAL and not
  // open "ann".
  const Case cases[] = {
      {false, (folder.path / "none.scr").string(), FileStep::kOpen, ENOENT},
      {true, (folder.path / "none.scr").string(), FileStep::kOpen, ENOENT},
      {true, folder.path.string(), FileStep::kRead, EISDIR},
      {true, std::string("ann\0.scr", 8), FileStep::kOpen, EINVAL},
  };
  SystemCalls calls = ActiveSystemCalls();
  // Answers without looking at the path, so even a missing file counts as being on the chosen kind
  // of file system. The other calls stay as they are, and the errors come from them.
  calls.statfs = [](const char*, struct statfs* info) {
    *info = {};
    info->f_type = g_pretence.network ? 0x65735546 : 0xEF53;
    return 0;
  };
  const ScopedSystemCalls swapped(calls);
  for (const Case& c : cases) {
    g_pretence = {.network = c.network};
    std::string got = "left over";
    const FileError read = ReadFileFresh(c.path, got);
    EXPECT_EQ(read.step, c.step) << c.path;
    EXPECT_EQ(read.error_number, c.error_number) << c.path;
    EXPECT_TRUE(got.empty()) << c.path;
  }
}

}  // namespace
}  // namespace mb
