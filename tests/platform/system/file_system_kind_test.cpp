/*
 * Checks how a path's file system is sorted into local, network that shares locks, and network
 * that does not. The first test swaps statfs for ReportType, which answers with whatever
 * g_reported_type holds, and so shows FileSystemKindOf each type number without a mount. The
 * second uses the real calls on a path that does not exist.
 */
#include "platform/system/file_system_kind.h"

#include <gtest/gtest.h>
#include <sys/statfs.h>

#include <cstdint>

#include "platform/system/system_calls.h"

namespace mb {
namespace {

// The statfs type a swapped call reports, so that each kind is shown without its file system.
int64_t g_reported_type = 0;

int ReportType(const char*, struct statfs* info) {
  *info = {};
  // The width and sign of f_type vary by platform, so the cast goes to the field's own type; a
  // value such as 0xFF534D42 may turn negative where that is a signed 32-bit type.
  info->f_type = static_cast<decltype(info->f_type)>(g_reported_type);
  return 0;
}

TEST(FileSystemKind, KnowsWhichFileSystemsShareLocks) {
  struct Case {
    int64_t type;
    FileSystemKind kind;
  };
  const Case cases[] = {
      {0xEF53, FileSystemKind::kLocal},      // ext4
      {0x01021994, FileSystemKind::kLocal},  // tmpfs
      {0x65735546, FileSystemKind::kNetworkWithoutSharedLocks},
      {0x6969, FileSystemKind::kNetworkSharingLocks},
      {0xFF534D42, FileSystemKind::kNetworkSharingLocks},
      {0xFE534D42, FileSystemKind::kNetworkSharingLocks},
  };
  SystemCalls calls = ActiveSystemCalls();
  calls.statfs = ReportType;
  const ScopedSystemCalls swapped(calls);
  for (const Case& c : cases) {
    g_reported_type = c.type;
    EXPECT_EQ(FileSystemKindOf("."), c.kind) << std::hex << c.type;
  }
}

TEST(FileSystemKind, APathThatCannotBeLookedAtCountsAsLocal) {
  EXPECT_EQ(FileSystemKindOf("/no/such/folder/here"), FileSystemKind::kLocal);
  EXPECT_FALSE(IsNetworkFileSystem(FileSystemKindOf("/no/such/folder/here")));
  EXPECT_TRUE(IsNetworkFileSystem(FileSystemKind::kNetworkSharingLocks));
  EXPECT_TRUE(IsNetworkFileSystem(FileSystemKind::kNetworkWithoutSharedLocks));
}

}  // namespace
}  // namespace mb
