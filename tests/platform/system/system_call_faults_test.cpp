/*
 * Makes one system call at a time fail with a chosen errno and checks what the file, folder,
 * hand-over and DOS functions report. A table holds the cases: each runs an operation under a
 * ScopedCallFault and turns the outcome into a short text, which is compared with the wanted one.
 * The text can also tell of side effects, such as lost content or files left behind. The folder is
 * built anew for every case, before the fault is set. A last test checks that the fault ends with
 * its scope.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/dos_file.h"
#include "platform/system/files.h"
#include "platform/system/hand_over.h"
#include "support/failing_calls.h"
#include "support/file_bytes.h"
#include "support/library_builder.h"

namespace mb {
namespace {

// A failed step and its errno, as "write ENOSPC"; "ok" for success.
std::string Show(const FileError& error) {
  // The numeric value of the step is the index here, so the names must stay in the order of the
  // enum. A step added there needs its name here too, or the lookup runs past the end.
  static constexpr const char* kSteps[] = {"none", "open", "read", "create", "write"};
  if (error.ok()) {
    return "ok";
  }
  return std::string(kSteps[static_cast<int>(error.step)]) + " " +
         strerrorname_np(error.error_number);
}

// The prefix keeps a DOS status apart from the errno texts that Show gives.
std::string ShowDos(int status) {
  return "dos " + std::to_string(status);
}

// One row of the table. The call, errno and path part set up the fault, run carries out the
// operation and describes the outcome, and want is the whole text expected, so any unexpected
// addition fails the case.
struct FaultCase {
  const char* name;
  const char* call;
  int error_number;
  const char* path_part;  // "" for every call of that kind
  std::function<std::string()> run;
  std::string want;
};

// The paths handed out here all lie in folder_, which the table test empties and fills again for
// each case.
class SystemCallFaults : public ::testing::Test {
 protected:
  std::string At(const char* name) const { return (folder_.path / name).string(); }
  bool Exists(const char* name) const { return std::filesystem::exists(folder_.path / name); }
  // What the folder holds besides the files a case began with.
  std::string Leftovers() const {
    // The original file and the link to it are expected and passed over. Any other entry, such as
    // a temporary file or a new.txt, adds " left " and its name, so an empty result means that
    // nothing extra is there.
    std::string extra;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path)) {
      const std::string name = entry.path().filename().string();
      if (name != "old.txt" && name != "link") {
        extra += " left " + name;
      }
    }
    return extra;
  }

  test::TempFolder folder_;
};

TEST_F(SystemCallFaults, EachFileOperationReportsTheCallThatFailed) {
  const std::string old_file = At("old.txt");
  const auto old_kept = [&] {
    return test::ReadBytes(old_file) == "old" ? std::string() : std::string(" old lost");
  };
  const auto replace = [&] {
    return Show(ReplaceFile(old_file, "new")) + old_kept() + Leftovers();
  };
  const auto create = [&](bool owner_can_write) {
    return Show(CreateNewFile(At("new.txt"), "new", owner_can_write)) + Leftovers();
  };
  // The names are looked at only after the call has returned. A listing that fails must hand back
  // none, even if the failure comes while the entries are being read.
  const auto list = [&] {
    std::vector<std::string> names;
    const std::string shown = Show(ListFolder(folder_.path.string(), names));
    return shown + (names.empty() ? "" : " with names");
  };
  // Only read is made to fail in the case that uses this, so the open before it must succeed. The
  // handle is closed before returning, so that the case leaves no descriptor open.
  const auto dos_read = [&] {
    int handle = -1;
    EXPECT_EQ(DosOpenFile(old_file.c_str(), DosAccess::kRead, handle), 0);
    uint8_t buffer[8];
    size_t got = 0;
    const int status = DosReadFile(handle, buffer, sizeof buffer, got);
    DosCloseFile(handle);
    return ShowDos(status);
  };
  // The wanted step is not always named after the call. For a read, a failed fstat still counts as
  // "open"; for a replace, everything up to mkstemp is "open", and fchmod, write, fsync, close and
  // rename are all "write". For a new file a refused openat is "create", and what fails after it
  // is "write".
  const std::vector<FaultCase> cases = {
      {"read, refused open", "open", EACCES, "old.txt",
       [&] {
         std::string bytes;
         return Show(ReadWholeFile(old_file, bytes));
       },
       "open EACCES"},
      {"read, failed fstat", "fstat", EIO, "",
       [&] {
         std::string bytes;
         return Show(ReadWholeFile(old_file, bytes));
       },
       "open EIO"},
      {"read, failed read", "read", EIO, "",
       [&] {
         std::string bytes;
         return Show(ReadWholeFile(old_file, bytes)) + (bytes.empty() ? "" : " with bytes");
       },
       "read EIO"},
      {"replace, folder not found", "stat", EACCES, "", replace, "open EACCES"},
      {"replace, link unreadable", "readlink", EACCES, "link",
       [&] { return Show(ReplaceFile(At("link"), "new")) + old_kept() + Leftovers(); },
       "open EACCES"},
      {"replace, no temporary file", "mkstemp", ENOSPC, "", replace, "open ENOSPC"},
      {"replace, mode refused", "fchmod", EPERM, "", replace, "write EPERM"},
      {"replace, disk full", "write", ENOSPC, "", replace, "write ENOSPC"},
      {"replace, sync failed", "fsync", EIO, "", replace, "write EIO"},
      {"replace, close failed", "close", EIO, "", replace, "write EIO"},
      {"replace, rename refused", "rename", EXDEV, "", replace, "write EXDEV"},
      // Only the superuser may give a file away; anyone else keeps it and the save goes on.
      {"replace, owner kept", "fchown", EPERM, "",
       [&] {
         // Replace first, then read: the operands of + have no order of their own.
         const std::string status = Show(ReplaceFile(old_file, "new"));
         // The one replace case that wants success: a refused fchown is tolerated, and the new
         // content must be in place.
         return status + " " + test::ReadBytes(old_file);
       },
       "ok new"},
      {"create, refused", "openat", EACCES, "new.txt", [&] { return create(false); },
       "create EACCES"},
      {"create, disk full", "write", ENOSPC, "", [&] { return create(false); }, "write ENOSPC"},
      {"create, close failed", "close", EIO, "", [&] { return create(false); }, "write EIO"},
      {"create, no mode", "fstat", EIO, "", [&] { return create(true); }, "write EIO"},
      {"create, mode refused", "fchmod", EPERM, "", [&] { return create(true); }, "write EPERM"},
      {"copy, source refused", "open", EACCES, "old.txt",
       [&] { return Show(CopyFile(old_file, At("new.txt"))) + Leftovers(); }, "open EACCES"},
      {"copy, copy refused", "openat", EROFS, "new.txt",
       [&] { return Show(CopyFile(old_file, At("new.txt"))) + Leftovers(); }, "create EROFS"},
      {"make folder", "mkdir", EACCES, "", [&] { return Show(MakeFolder(At("sub"))); },
       "create EACCES"},
      {"list, refused", "opendir", EACCES, "", list, "open EACCES"},
      {"list, failed read", "readdir", EIO, "", list, "read EIO"},
      {"path kind", "stat", EACCES, "",
       [&] {
         PathKind kind = PathKind::kOther;
         return Show(FindPathKind(old_file, kind));
       },
       "open EACCES"},
      {"path exists", "lstat", EACCES, "",
       [&] { return std::string(PathExists(old_file) ? "exists" : "not found"); }, "not found"},
      {"program folder", "readlink", EACCES, "/proc/self/exe", [] { return ExecutableFolder(); },
       "."},
      {"hand-over", "execvp", ENOENT, "",
       [] { return std::string(strerrorname_np(ExecProgram("markbook", {"ann"}))); }, "ENOENT"},
      {"dos find-first", "stat", ENOTDIR, "",
       [&] { return ShowDos(DosFindFirstFile(old_file.c_str())); }, ShowDos(kDosPathNotFound)},
      {"dos open", "open", EACCES, "",
       [&] {
         int handle = -1;
         return ShowDos(DosOpenFile(old_file.c_str(), DosAccess::kReadWrite, handle));
       },
       ShowDos(kDosAccessDenied)},
      {"dos read", "read", EBADF, "", dos_read, ShowDos(kDosInvalidHandle)},
      {"dos seek", "lseek", EINVAL, "", [] { return ShowDos(DosSeekFile(0, 10)); },
       ShowDos(kDosGeneralFailure)},
      {"dos close", "close", EBADF, "", [] { return ShowDos(DosCloseFile(-1)); },
       ShowDos(kDosInvalidHandle)},
  };
  for (const FaultCase& c : cases) {
    // Earlier cases may have changed old.txt or left a new.txt or a folder behind. Starting from
    // an empty folder keeps the cases independent of their order.
    std::filesystem::remove_all(folder_.path);
    std::filesystem::create_directory(folder_.path);
    test::WriteBytes(old_file, "old");
    // The target is relative, so it is resolved from the folder that holds the link and points at
    // the old.txt written just above.
    std::filesystem::create_symlink("old.txt", folder_.path / "link");
    std::string got;
    {
      // The inner block limits the fault to the operation and its own checks. The set-up above and
      // the comparison below work with the real calls again.
      const test::ScopedCallFault fault(c.call, c.error_number, c.path_part);
      got = c.run();
    }
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the message
    // names the case and its fault.
    EXPECT_EQ(got, c.want) << c.name << " (" << c.call << " fails with "
                           << strerrorname_np(c.error_number) << ")";
  }
}

// A fault that outlived its scope would spoil whatever test came next, so this checks that the
// same call fails inside the block and works after it.
TEST_F(SystemCallFaults, TheRealTableIsBackAfterAFault) {
  const std::string file = At("file.txt");
  {
    const test::ScopedCallFault fault("open", EACCES);
    EXPECT_EQ(Show(CreateNewFile(file, "x")), "create EACCES");
  }
  // The same path is used again now that the fault is gone. Reading the bytes back shows that the
  // file was really written, not just reported as written.
  EXPECT_EQ(Show(CreateNewFile(file, "x")), "ok");
  EXPECT_EQ(test::ReadBytes(file), "x");
}

}  // namespace
}  // namespace mb
