/*
 * Checks how a screen library is opened: which names are found, which headers pass, what status
 * comes back and whether a library counts as open afterwards. Most tests write a small library
 * into the fixture's temporary folder, open it by name and then display a screen by number. The
 * display status tells what the open left behind: 0 for a painted screen, -1 when no library is
 * open, -3 when the open one has no such entry. The open library outlives a single call, so the
 * order of opens within a test matters. A recording system-call table and injected faults show how
 * the file itself is handled.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library_fixture.h"
#include "platform/pc/headless.h"
#include "platform/system/dos_file.h"
#include "platform/system/system_calls.h"
#include "screens/display_screen.h"
#include "screens/library_state.h"
#include "screens/screen_library.h"
#include "support/failing_calls.h"
#include "support/library_builder.h"
#include "support/unprivileged.h"

namespace mb::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The arguments run row, column, width, height, fill character, attribute: here two 'x' cells in
// one row, starting at row 1, column 1.
Bytes OneScreenLibrary() {
  return BuildLibrary({FilledScreen(1, 1, 2, 1, 'x', 0x07)});
}

int16_t Display(int16_t n) {
  // No test expects 12345, so a call that left the status unset would be noticed.
  int16_t status = 12345;
  DisplayScreen(0, 0, n, status);
  return status;
}

TEST(DosErrorTest, MapsErrnoToDosErrorNumbers) {
  struct Case {
    int errno_value;
    int dos_error;
  };
  // Several errno values share one DOS number, and EISDIR, ENOSPC and even 0 end up at 31 together
  // with EIO.
  const Case cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4},  {ENFILE, 4},
                        {EACCES, 5}, {EPERM, 5},   {EROFS, 5},   {EBADF, 6},
                        {EIO, 31},   {EISDIR, 31}, {ENOSPC, 31}, {0, 31}};
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.errno_value), c.dos_error) << "errno " << c.errno_value;
  }
}

TEST(DosFileTest, ServicesReportTheirErrors) {
  size_t read_bytes = 0;
  uint8_t byte = 0;
  // No descriptor is ever -1, so these three calls fail with EBADF and disturb no file that is
  // really open.
  EXPECT_EQ(DosReadFile(-1, &byte, 1, read_bytes), kDosInvalidHandle);
  EXPECT_EQ(DosSeekFile(-1, 0), kDosInvalidHandle);
  EXPECT_EQ(DosCloseFile(-1), kDosInvalidHandle);
  int handle = -1;
  // The system reports ENOENT for a missing folder as well as for a missing file, so both come
  // back as file not found.
  EXPECT_EQ(DosOpenFile("no-such-folder/x.slb", DosAccess::kRead, handle), kDosFileNotFound);
  EXPECT_EQ(DosFindFirstFile("no-such-file.slb"), kDosFileNotFound);
}

using OpenLibraryTest = LibraryTest;

TEST_F(OpenLibraryTest, OpensAValidLibrary) {
  EXPECT_EQ(OpenLibrary(OneScreenLibrary()), 0);
  EXPECT_TRUE(ScreenLibraryIsOpen());
  EXPECT_EQ(Display(1), 0);
}

TEST_F(OpenLibraryTest, NamesThatFindNoOrdinaryFileGiveMinusOne) {
  std::filesystem::create_directory(folder_.path / "folder.slb");
  folder_.Write(".hidden.slb", OneScreenLibrary());
  struct Case {
    const char* name;
    std::string path;
    int16_t want;
  };
  // Only the last row reports a DOS error: good.slb is an ordinary file, so a path that leads
  // through it fails with ENOTDIR, DOS error 3, and the status is 256 + 3 = 259. A folder that is
  // merely missing counts as a file not found, -1.
  const Case cases[] = {
      {"missing file", (folder_.path / "missing.slb").string(), -1},
      {"folder of that name", (folder_.path / "folder.slb").string(), -1},
      {"hidden (dot-named) file", (folder_.path / ".hidden.slb").string(), -1},
      {"empty name", "", -1},
      {"missing folder on the path", (folder_.path / "nowhere" / "x.slb").string(), -1},
      {"a file used as a folder", (folder_.path / "good.slb" / "x.slb").string(), 256 + 3},
  };
  for (const Case& c : cases) {
    // A good library is open at the start of each round, so finding it closed below is the work of
    // the failed search. This also creates the good.slb that the last case uses as a folder.
    ASSERT_EQ(OpenLibrary(OneScreenLibrary(), "good.slb"), 0) << c.name;
    EXPECT_EQ(OpenByName(c.path), c.want) << c.name;
    EXPECT_FALSE(ScreenLibraryIsOpen()) << c.name << ": a failed search leaves it closed";
    EXPECT_EQ(Display(1), -1) << c.name;
  }
}

TEST_F(OpenLibraryTest, BadHeadersGiveMinusOneAndLeaveTheFileOpen) {
  Bytes wrong_signature = OneScreenLibrary();
  wrong_signature[0] = 'w';
  Bytes wrong_marker = OneScreenLibrary();
  // Copied before the marker byte is changed, so these 21 bytes are all correct and only the
  // length is wrong, one byte short of the 22-byte header.
  const Bytes header_cut_short(wrong_marker.begin(), wrong_marker.begin() + 21);
  wrong_marker[17] = 0x1B;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"22 zero bytes", Bytes(22, 0)},
      {"empty file", Bytes{}},
      {"21 bytes of a good header", header_cut_short},
      {"wrong signature", wrong_signature},
      {"wrong marker byte", wrong_marker},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenLibrary(c.bytes, "bad.slb"), -1) << c.name;
    // The file was found, so the library counts as open although its header was refused; a failed
    // search, by contrast, leaves it closed.
    EXPECT_TRUE(ScreenLibraryIsOpen()) << c.name;
  }
}

TEST_F(OpenLibraryTest, HeaderFailureKeepsTheDirectoryPositionItHad) {
  const Bytes good = OneScreenLibrary();
  Bytes unsigned_copy = good;
  unsigned_copy[0] = 'w';
  unsigned_copy[18] = 0;  // a directory position that would find nothing, were it taken
  ASSERT_EQ(OpenLibrary(good, "good.slb"), 0);
  // The two files differ only in the signature and in byte 18, so the entry lies at the same place
  // in both, and the position kept from good.slb also fits this one.
  ASSERT_EQ(OpenLibrary(unsigned_copy, "unsigned.slb"), -1);
  EXPECT_EQ(Display(1), 0) << "the search still starts at the old position, in the new file";

  ASSERT_EQ(OpenLibrary(Bytes(22, 0), "zeros.slb"), -1);
  // The status is -3 and not -1 because the zero-filled file did become the open library.
  EXPECT_EQ(Display(1), -3) << "22 zero bytes hold no entry at any position";
  EXPECT_EQ(Display(2), -3);
}

TEST_F(OpenLibraryTest, NameEndsAtItsZeroByte) {
  const std::string path = folder_.Write("lib.slb", OneScreenLibrary()).string();
  int16_t status = 1;
  // The length 8 is needed: without it the literal would end at its leading zero byte and nothing
  // would be appended.
  OpenScreenLibrary(path + std::string("\0ignored", 8), status);
  EXPECT_EQ(status, 0) << "bytes after the zero byte are not part of the name";
  // Set away from 0 again, so that the success of the first open cannot pass for that of the
  // second.
  status = 1;
  OpenScreenLibrary(path, status);
  EXPECT_EQ(status, 0) << "a name without a zero byte is taken whole";
}

TEST_F(OpenLibraryTest, NamesOfMoreThan64CharactersAreRefused) {
  // A relative name keeps the length under control whatever the temporary folder is called.
  const std::filesystem::path old_dir = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path);
  // 60 letters and the 4 characters of ".slb" make exactly 64, the longest name accepted; the next
  // name has 65.
  const std::string name64 = std::string(60, 'n') + ".slb";
  const std::string name65 = std::string(61, 'n') + ".slb";
  folder_.Write(name64, OneScreenLibrary());
  folder_.Write(name65, OneScreenLibrary());
  // These are EXPECT checks because a failing ASSERT would return before the old directory is
  // restored below.
  EXPECT_EQ(OpenByName(name64), 0);
  EXPECT_EQ(OpenByName(name65), 256 + 3);
  EXPECT_FALSE(ScreenLibraryIsOpen());
  std::filesystem::current_path(old_dir);
}

// The opens and closes the library makes, seen through the system-call table.
struct OpenRecord {
  int flags = 0;
  int fd = -1;
  bool closed = false;
};
// Shared with the two functions below, which are plain function pointers in the table and can
// carry no state of their own.
std::vector<OpenRecord> g_opens;

int RecordingOpen(const char* path, int flags, mode_t mode) {
  const int fd = RealSystemCalls().open(path, flags, mode);
  // Failed attempts are left out, so the last record is the open that succeeded, whatever was
  // tried before it.
  if (fd >= 0) {
    g_opens.push_back({flags, fd, false});
  }
  return fd;
}

int RecordingClose(int fd) {
  for (OpenRecord& open : g_opens) {
    // A descriptor number can be handed out again after a close, so records already marked closed
    // are passed over.
    if (open.fd == fd && !open.closed) {
      open.closed = true;
    }
  }
  return RealSystemCalls().close(fd);
}

struct ScopedOpenRecording {
  // Records of an earlier test are dropped here, which lets a test count opens from zero.
  ScopedOpenRecording() : swap(Table()) { g_opens.clear(); }
  static SystemCalls Table() {
    SystemCalls calls = RealSystemCalls();
    calls.open = RecordingOpen;
    calls.close = RecordingClose;
    return calls;
  }
  ScopedSystemCalls swap;
};

TEST_F(OpenLibraryTest, ReadOnlyFileIsOpenedForReading) {
  const std::filesystem::path path = folder_.Write("ro.slb", OneScreenLibrary());
  // Mode 0444 denies writing to everyone but the superuser, and 0755 on the folder lets another
  // user reach the file.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // The superuser would open it for writing after all, so the open is tried as an ordinary user.
  ASSERT_EQ(chmod(folder_.path.c_str(), 0755), 0);
  const std::optional<std::string> seen = test::RunUnprivileged([&]() -> std::string {
    const ScopedOpenRecording recording;
    const int status = OpenByName(path.string());
    // O_RDONLY is 0 on Linux and cannot be tested as a bit, so the access mode is masked out and
    // compared whole.
    const bool read_only = !g_opens.empty() && (g_opens.back().flags & O_ACCMODE) == O_RDONLY;
    return std::to_string(status) + (read_only ? " read-only" : " not read-only") +
           (Display(1) == 0 ? " paints" : " paints nothing");
  });
  ASSERT_TRUE(seen.has_value()) << "the open could not be tried as an ordinary user";
  EXPECT_EQ(*seen, "0 read-only paints");
}

TEST_F(OpenLibraryTest, OpensForReadingAndWritingWithCloseOnExecAndClosesOnceRead) {
  const ScopedOpenRecording recording;
  ASSERT_EQ(OpenLibrary(OneScreenLibrary()), 0);
  // Stops the test unless there is exactly one record, since the lines below index it.
  ASSERT_EQ(g_opens.size(), 1u);
  EXPECT_EQ(g_opens[0].flags & O_ACCMODE, O_RDWR);
  EXPECT_NE(g_opens[0].flags & O_CLOEXEC, 0);
  EXPECT_TRUE(g_opens[0].closed) << "the bytes are in memory: no descriptor is left to die";
  EXPECT_TRUE(ScreenLibraryIsOpen());
}

TEST_F(OpenLibraryTest, SecondOpenTakesTheSecondFile) {
  ASSERT_EQ(OpenLibrary(BuildLibrary({FilledScreen(1, 1, 2, 1, 'a', 0x07)}), "a.slb"), 0);
  ASSERT_EQ(OpenLibrary(BuildLibrary({FilledScreen(1, 1, 2, 1, 'b', 0x07)}), "b.slb"), 0);
  EXPECT_EQ(Display(1), 0);
  // The fill letters differ, so "bb" proves that the screen came from the second file and not from
  // the first.
  EXPECT_EQ(ScreenText(1, 1, 2), "bb");
  EXPECT_EQ(LibraryState().critical_error_code, 0);
}

// What a share that went away does to an open file: gone, replaced, or every read failing.
TEST_F(OpenLibraryTest, ScreensPaintFromMemoryAfterTheFileIsGone) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> lose;
    const char* failing_call;  // a call that fails from then on, or ""
    int error_number;
  };
  // The fault of each row strikes only after a successful open. The replacement file is 100 zero
  // bytes, so reading it again would find no screens.
  const Case cases[] = {
      {"removed", [](const std::filesystem::path& path) { std::filesystem::remove(path); }, "", 0},
      {"replaced by other bytes",
       [this](const std::filesystem::path& path) {
         std::filesystem::remove(path);
         folder_.Write(path.filename().string(), Bytes(100, 0));
       },
       "", 0},
      {"reads fail: not connected", [](const std::filesystem::path&) {}, "read", ENOTCONN},
      {"seeks fail: input/output error", [](const std::filesystem::path&) {}, "lseek", EIO},
      {"handles dead", [](const std::filesystem::path&) {}, "read", EBADF},
  };
  for (const Case& c : cases) {
    InstallHeadless();
    const std::filesystem::path path = folder_.Write(
        "lib.slb",
        BuildLibrary({FilledScreen(2, 3, 4, 1, 'z', 0x1E), FilledScreen(5, 1, 2, 2, 'y', 0x07)}));
    ASSERT_EQ(OpenByName(path.string()), 0) << c.what;
    c.lose(path);
    // Built only for rows that name a call, and destroyed at the end of each round, so the next
    // file is written and opened without a fault.
    std::optional<test::ScopedCallFault> fault;
    if (*c.failing_call != '\0') {
      fault.emplace(c.failing_call, c.error_number);
    }
    EXPECT_EQ(Display(2), 0) << c.what;
    EXPECT_EQ(Display(1), 0) << c.what;
    EXPECT_EQ(ScreenText(2, 3, 4), "zzzz") << c.what;
    EXPECT_EQ(CellAttribute(2, 3), 0x1E) << c.what;
    // Screen 1 of this check is the second one in the library: it starts at row 5 and is two rows
    // high, so row 6 is its last.
    EXPECT_EQ(ScreenText(6, 1, 2), "yy") << c.what;
    EXPECT_EQ(Display(3), -3) << c.what << ": the directory still ends where the file did";
  }
}

TEST_F(OpenLibraryTest, ALibraryPastTheSizeBoundIsRefusedAndLeftClosed) {
  struct Case {
    size_t size_bytes;
    int16_t want;
    bool open;
  };
  // Zero bytes: within the bound the header check speaks; past it nothing is kept.
  const Case cases[] = {{kMaxLibraryBytes, kLibraryNotFound, true},
                        {kMaxLibraryBytes + 1, kLibraryTooLarge, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(OpenLibrary(Bytes(c.size_bytes, 0), "big.slb"), c.want) << c.size_bytes;
    EXPECT_EQ(ScreenLibraryIsOpen(), c.open) << c.size_bytes;
  }
}

TEST_F(OpenLibraryTest, AReadThatFailsAtTheOpenGivesItsStatus) {
  const std::string path = folder_.Write("lib.slb", OneScreenLibrary()).string();
  // Set after the file is written, so the fault meets the open alone.
  const test::ScopedCallFault fault("read", EIO);
  EXPECT_EQ(OpenByName(path), 256 + kDosGeneralFailure);
  EXPECT_TRUE(ScreenLibraryIsOpen()) << "as after a header that failed its check";
  // The library counts as open but holds no bytes to search, hence -3 and not -1.
  EXPECT_EQ(Display(1), -3);
}

}  // namespace
}  // namespace mb::test
